// The platform seams in Qt.
#include "app/QtPlatform.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>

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

QtStatusBar::QtStatusBar(QStatusBar* bar)
{
    // A small font, so that a file name shortened to 40 characters fits its 250 pixels.
    QFont font = bar->font();
    font.setPixelSize(11);
    for (std::size_t i = 0; i < m_panels.size(); ++i) {
        auto* label = new QLabel(bar);
        label->setFont(font);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        const bool last = i + 1 == m_panels.size();
        // The last panel reaches to the window's right edge, as status bars do, so that the
        // chi-square is readable in full.
        if (last) label->setMinimumWidth(PanelWidths[i]);
        else label->setFixedWidth(PanelWidths[i]);
        bar->addWidget(label, last ? 1 : 0);
        m_panels[i] = label;
    }
}

void QtStatusBar::setPanelText(int panel, std::string_view text)
{
    if (panel < 0 || panel >= static_cast<int>(m_panels.size())) return;
    // Paths and descriptions are UTF-8 or, from old files, an 8-bit Windows code page.
    const std::string utf8 = LineToUtf8(text);
    m_panels[static_cast<std::size_t>(panel)]->setText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

QString QtStatusBar::panelText(int panel) const
{
    if (panel < 0 || panel >= static_cast<int>(m_panels.size())) return {};
    return m_panels[static_cast<std::size_t>(panel)]->text();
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
    const QStringList parts = QString::fromLocal8Bit(filter.data(), static_cast<qsizetype>(filter.size()))
                                  .split(QLatin1Char('|'));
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
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return QDir::toNativeSeparators(dialog.selectedFiles().constFirst()).toLocal8Bit().toStdString();
}

}  // namespace norvane
