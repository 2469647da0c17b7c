// The platform seams in Qt.
#include "app/QtPlatform.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>

#include "util/TextEncoding.h"

namespace norvane {

QString MessageText(std::string_view text)
{
    QString result = QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

namespace {

void showWarning(QWidget* parent, std::string_view text, QMessageBox::StandardButton button)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Warning"), MessageText(text), button, parent);
    box.setDefaultButton(button);
    box.exec();
}

}  // namespace

void QtMessageBoxes::warn(std::string_view text)
{
    showWarning(m_parent, text, QMessageBox::Ok);
}

void QtMessageBoxes::abortWarn(std::string_view text)
{
    showWarning(m_parent, text, QMessageBox::Abort);
}

bool QtMessageBoxes::ask(std::string_view text)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Warning"), MessageText(text),
                    QMessageBox::Yes | QMessageBox::No, m_parent);
    // No is the answer that keeps the file, also for a Return pressed without reading.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void DeferredMessages::warn(std::string_view text)
{
    if (m_drawing == 0) {
        m_target.warn(text);
        return;
    }
    for (const std::string& queued : m_queue)
        if (queued == text) return;
    // The box that says it is open now; drawings under it (the gesture going on) add no second one.
    for (const std::string& shown : m_showing)
        if (shown == text) return;
    m_queue.emplace_back(text);
}

void DeferredMessages::abortWarn(std::string_view text)
{
    // The abort box ends a command; it is never held back.
    m_target.abortWarn(text);
}

DeferredMessages::DeferredMessages(MessageBoxes& target) : m_target(target), m_quiet(std::make_unique<QTimer>())
{
    m_quiet->setSingleShot(true);
    m_quiet->setInterval(QuietMs);
    QObject::connect(m_quiet.get(), &QTimer::timeout, [this] { showQueued(); });
}

DeferredMessages::~DeferredMessages() = default;

void DeferredMessages::beginDrawing()
{
    // A new drawing of the same area raises again what still applies to it.
    if (m_drawing++ == 0) m_queue.clear();
    m_quiet->stop();
}

void DeferredMessages::endDrawing()
{
    if (m_drawing > 0) --m_drawing;
    if (m_drawing > 0 || m_queue.empty()) return;
    m_quiet->start();
}

void DeferredMessages::showQueued()
{
    // A box runs its own event loop, in which new drawings may queue more and this may run again:
    // what they queue then waits until the open boxes are closed.
    if (!m_showing.empty()) {
        m_quiet->start();
        return;
    }
    m_showing.swap(m_queue);
    for (const std::string& text : m_showing) m_target.warn(text);
    m_showing.clear();
}

namespace {

// The row of panels: it takes the status bar's width and places its panels itself, so that a
// narrow window shrinks them instead of letting them overlap or growing the window.
class StatusRow : public QWidget {
public:
    StatusRow(QWidget* parent, QtStatusBar& owner) : QWidget(parent), m_owner(owner) {}
    QSize minimumSizeHint() const override { return {0, QWidget::minimumSizeHint().height()}; }
    QSize sizeHint() const override
    {
        int width = 0;
        for (int w : QtStatusBar::PanelWidths) width += w + StatusPanelGap;
        return {width, m_height};
    }
    void setRowHeight(int height) { m_height = height; }

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        m_owner.layoutPanels();
    }

private:
    QtStatusBar& m_owner;
    int m_height = 18;
};

// Horizontal room a label's frame and margins take from its text.
int frameExtra(const QLabel* label)
{
    return 2 * label->frameWidth() + 2 * label->margin() + 4;
}

}  // namespace

std::array<int, 4> StatusPanelWidths(int available, int lastWants)
{
    constexpr int MinName = 60;
    constexpr int MinLast = 50;
    std::array<int, 4> w = {QtStatusBar::PanelWidths[0], QtStatusBar::PanelWidths[1], QtStatusBar::PanelWidths[2],
                            std::max(QtStatusBar::PanelWidths[3], lastWants)};
    const int room = std::max(0, available - 3 * StatusPanelGap);
    int excess = w[0] + w[1] + w[2] + w[3] - room;
    // Each step takes from one panel down to its floor what is still too much.
    auto giveWay = [&excess](int& width, int floor) {
        const int taken = std::clamp(excess, 0, std::max(0, width - floor));
        width -= taken;
        excess -= taken;
    };
    giveWay(w[2], MinName);
    giveWay(w[3], MinLast);
    if (excess > 0) {
        // The first two alike: half from the first, the rest from the second, then the first again.
        const int fromFirst = std::clamp((excess + 1) / 2, 0, std::max(0, w[0] - 30));
        w[0] -= fromFirst;
        excess -= fromFirst;
        giveWay(w[1], 30);
        giveWay(w[0], 30);
    }
    for (int& width : w) giveWay(width, 0);
    // A wide bar gives the rest to the last panel.
    if (excess < 0) w[3] -= excess;
    return w;
}

QString ElideKeepingExtension(const QString& text, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width) return text;
    const qsizetype separator = std::max(text.lastIndexOf(QLatin1Char('/')), text.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    if (dot > separator && dot > 0) {
        const QString tail = text.mid(dot);
        const int tailWidth = metrics.horizontalAdvance(tail);
        if (tailWidth <= width / 2)
            return metrics.elidedText(text.left(dot), Qt::ElideMiddle, width - tailWidth) + tail;
    }
    return metrics.elidedText(text, Qt::ElideMiddle, width);
}

QtStatusBar::QtStatusBar(QStatusBar* bar)
{
    // A small font, so that a file name shortened to 40 characters fits its 250 pixels.
    QFont font = bar->font();
    font.setPixelSize(11);
    auto* row = new StatusRow(bar, *this);
    row->setObjectName(QStringLiteral("StatusPanels"));
    m_row = row;
    for (std::size_t i = 0; i < m_panels.size(); ++i) {
        auto* label = new QLabel(row);
        label->setFont(font);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        label->setTextFormat(Qt::PlainText);
        m_panels[i] = label;
    }
    row->setRowHeight(m_panels[0]->sizeHint().height());
    row->setMinimumHeight(m_panels[0]->sizeHint().height());
    // The row takes the whole bar, as the last panel reaches to the window's right edge.
    bar->addWidget(row, 1);
    layoutPanels();
}

void QtStatusBar::layoutPanels()
{
    const QLabel* last = m_panels[3];
    const int lastWants = last->fontMetrics().horizontalAdvance(m_texts[3]) + frameExtra(last);
    const std::array<int, 4> widths = StatusPanelWidths(m_row->width(), lastWants);
    int x = 0;
    for (std::size_t i = 0; i < m_panels.size(); ++i) {
        m_panels[i]->setGeometry(x, 0, widths[i], m_row->height());
        m_panels[i]->setVisible(widths[i] > 0);
        x += widths[i] + StatusPanelGap;
        showFitted(i);
    }
}

void QtStatusBar::showFitted(std::size_t panel)
{
    QLabel* label = m_panels[panel];
    const int width = std::max(0, label->contentsRect().width() - 2 * label->margin() - 2);
    const QFontMetrics metrics = label->fontMetrics();
    const QString shown = panel == 2 ? ElideKeepingExtension(m_texts[panel], metrics, width)
                                     : metrics.elidedText(m_texts[panel], Qt::ElideRight, width);
    label->setText(shown);
    label->setToolTip(shown == m_texts[panel] ? QString() : m_texts[panel]);
}

void QtStatusBar::setPanelText(int panel, std::string_view text)
{
    if (panel < 0 || panel >= static_cast<int>(m_panels.size())) return;
    // Paths and descriptions are UTF-8 or, from old files, an 8-bit Windows code page.
    const std::string utf8 = LineToUtf8(text);
    m_texts[static_cast<std::size_t>(panel)] = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    // The last panel's text decides how much room the file name leaves it.
    if (panel == 3)
        layoutPanels();
    else
        showFitted(static_cast<std::size_t>(panel));
}

void QtStatusBar::setPanelTone(int panel, PanelTone tone)
{
    if (panel < 0 || panel >= static_cast<int>(m_panels.size())) return;
    const auto i = static_cast<std::size_t>(panel);
    m_tones[i] = tone;
    QPalette palette = m_row->palette();
    if (tone == PanelTone::good) palette.setColor(QPalette::WindowText, QColor(0, 110, 0));
    if (tone == PanelTone::bad) palette.setColor(QPalette::WindowText, QColor(190, 0, 0));
    m_panels[i]->setPalette(palette);
}

QString QtStatusBar::panelText(int panel) const
{
    if (panel < 0 || panel >= static_cast<int>(m_panels.size())) return {};
    return m_texts[static_cast<std::size_t>(panel)];
}

void QtCommandStates::bind(UiItem item, QAction* action)
{
    m_actions[item].append(action);
}

QAction* QtCommandStates::action(UiItem item) const
{
    auto it = m_actions.find(item);
    return it == m_actions.end() || it->second.isEmpty() ? nullptr : it->second.first();
}

void QtCommandStates::setEnabled(UiItem item, bool enabled)
{
    auto it = m_actions.find(item);
    if (it == m_actions.end()) return;
    for (QAction* action : it->second) action->setEnabled(enabled);
}

void QtCommandStates::setChecked(UiItem item, bool checked)
{
    auto it = m_actions.find(item);
    if (it == m_actions.end()) return;
    for (QAction* action : it->second) {
        action->setCheckable(true);
        action->setChecked(checked);
    }
}

QStringList QtNameFilters(std::string_view filter)
{
    const QStringList parts =
        QString::fromLocal8Bit(filter.data(), static_cast<qsizetype>(filter.size())).split(QLatin1Char('|'));
    QStringList result;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QStringList patterns;
        for (const QString& raw : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            QString pattern = raw.trimmed();
#ifndef Q_OS_WIN
            if (pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");
#endif
            if (!pattern.isEmpty()) patterns.append(pattern);
        }
        if (description.isEmpty() && patterns.isEmpty()) continue;
        if (patterns.isEmpty()) patterns.append(QStringLiteral("*"));
        result.append(description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    return result;
}

std::optional<std::string> QtFileChooser::chooseOpenFile(const FileDialogRequest& request)
{
    return run(request, false);
}

std::optional<std::string> QtFileChooser::chooseSaveFile(const FileDialogRequest& request)
{
    return run(request, true);
}

std::optional<std::string> QtFileChooser::run(const FileDialogRequest& request, bool save)
{
    QFileDialog dialog(m_parent, save ? QStringLiteral("Save As") : QStringLiteral("Open"),
                       QString::fromLocal8Bit(request.initialDir.c_str()));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile
                            : (request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
    // The descriptions already name their patterns; Qt's copy of them would show them twice.
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    dialog.setNameFilters(QtNameFilters(request.filter));
    if (!request.initialName.empty()) dialog.selectFile(QString::fromLocal8Bit(request.initialName.c_str()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return QDir::toNativeSeparators(dialog.selectedFiles().constFirst()).toLocal8Bit().toStdString();
}

}  // namespace norvane
