// The docked panels around the main plot.
#include "app/WorkbenchDocks.h"

#include <QHeaderView>
#include <QPainter>
#include <QResizeEvent>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/CurrentResult.h"
#include "core/Messages.h"
#include "graphics/SeriesChart.h"
#include "qtcanvas/PlotImages.h"
#include "qtcanvas/QtCanvas.h"
#include "workbench/ResultPanelRows.h"

namespace norvane {

namespace {

// Fills the panels around the main plot: a list of spectra, a residuals plot, a table of results
// and a chart over a series. The residuals and result panels keep a reference to the shared state
// and read it anew at each refresh, so that state must outlive them; the other two are handed
// their content. Plots go through CanvasView, which draws into an image when asked or resized and
// merely copies it when painting. Choices in the list leave through the m_chosen callback, which
// is silenced while the list is being filled.
enum Column { ColumnPlace, ColumnLabel, ColumnVerdict, ColumnPoints, ColumnRange, ColumnFile };

QString text(const std::string& s)
{
    return QString::fromStdString(s);
}

void drawNote(QImage& image, std::string_view note)
{
    QtCanvas canvas(image, DifferenceGraphFont());
    const int w = canvas.textWidth(note);
    // A note wider than the image starts at 4 instead of being centred: for a width of 200 and a
    // text of 240, (200 - 240) / 2 = -20 would cut off its beginning.
    canvas.text({std::max(4, (canvas.width() - w) / 2), (canvas.height() - canvas.textHeight("X")) / 2}, note);
}

}  // namespace

QColor VerdictColour(TVerdict verdict)
{
    switch (verdict) {
    case TVerdict::vdPass: return {0, 130, 0};
    case TVerdict::vdFail: return {200, 0, 0};
    case TVerdict::vdUndetermined: return {200, 130, 0};
    case TVerdict::vdNone: break;
    }
    // An invalid colour, reached for vdNone, stands for no colour of its own.
    return {};
}

SpectraPanel::SpectraPanel(QWidget* parent) : QDockWidget(QStringLiteral("Spectra"), parent)
{
    setObjectName(QStringLiteral("SpectraPanel"));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("SpectraList"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    // The labels stand in the order of the Column enum, whose values are used as column numbers; a
    // new column needs both.
    m_list->setHeaderLabels({QStringLiteral("#"), QStringLiteral("Label"), QStringLiteral("Verdict"),
                             QStringLiteral("Points"), QStringLiteral("Frequencies"), QStringLiteral("File")});
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setWidget(m_list);
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // Filling the list also changes the current item, and without m_filling that would be
        // reported as a choice by the user. The item is null when the current row is cleared.
        if (m_filling || !item || !m_chosen) return;
        // The row number serves as the index into the entries last shown, which holds as long as
        // the list is not sorted or filtered.
        m_chosen(static_cast<std::size_t>(m_list->indexOfTopLevelItem(item)));
    });
}

void SpectraPanel::showEntries(const std::vector<SpectrumEntry>& entries, std::size_t current)
{
    m_filling = true;
    // The rows are updated in place: a choice in the list shows its spectrum from within the
    // list's own signal, and its items must outlive that signal.
    while (m_list->topLevelItemCount() > static_cast<int>(entries.size()))
        delete m_list->takeTopLevelItem(m_list->topLevelItemCount() - 1);
    while (m_list->topLevelItemCount() < static_cast<int>(entries.size())) new QTreeWidgetItem(m_list);
    for (std::size_t i = 0; i < entries.size(); ++i) fillRow(m_list->topLevelItem(static_cast<int>(i)), entries[i]);
    // A `current` past the end, as with an empty list, means that no row is selected.
    if (current < entries.size())
        m_list->setCurrentItem(m_list->topLevelItem(static_cast<int>(current)));
    else
        m_list->setCurrentItem(nullptr);
    // The file's name only where the list holds more than one file.
    const bool oneFile =
        std::all_of(entries.begin(), entries.end(), [&](const SpectrumEntry& e) { return e.path == entries[0].path; });
    // For an empty list all_of is true without calling the predicate, so entries[0] is not read
    // and the column is hidden.
    m_list->setColumnHidden(ColumnFile, oneFile);
    m_filling = false;
}

// Rows are reused for other spectra, so each text, tip and colour is set every time, also to
// empty; otherwise an untested spectrum would keep the mark of the one shown there before.
void SpectraPanel::fillRow(QTreeWidgetItem* item, const SpectrumEntry& e)
{
    item->setText(ColumnPlace, QString::number(e.spectrum));
    item->setText(ColumnLabel, text(EntryLabel(e)));
    item->setText(ColumnPoints, QString::number(e.points));
    item->setText(ColumnRange, text(EntryRangeText(e)));
    item->setText(ColumnFile, text(EntryFileName(e)));
    item->setToolTip(ColumnFile, text(e.path));
    // The mark is a coloured disc with the verdict's word beside it, so that it is not told by
    // its colour alone.
    const bool tested = e.verdict != TVerdict::vdNone;
    // The enum value is the index into VerdictNames, so the two must keep the same order.
    item->setText(ColumnVerdict,
                  tested ? QStringLiteral("\u25CF ") + text(std::string(VerdictNames[static_cast<int>(e.verdict)]))
                         : QString());
    item->setForeground(ColumnVerdict, tested ? QBrush(VerdictColour(e.verdict)) : QBrush());
    item->setToolTip(ColumnVerdict, text(e.verdictText));
}

CanvasView::CanvasView(std::function<void(QImage&)> draw, QWidget* parent) : QWidget(parent), m_draw(std::move(draw))
{
    // Tells Qt not to clear the background before painting, so the image has to cover the whole
    // widget; redraw() fills it with white for that reason.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 120);
}

void CanvasView::redraw()
{
    const double ratio = devicePixelRatioF();
    const QSize pixels = ScaledPixels(size(), ratio);
    // The image is allocated again only when the size or the screen's pixel ratio has changed;
    // otherwise the old one is cleared and drawn over.
    if (m_image.size() != pixels || m_image.devicePixelRatio() != ratio) {
        m_image = QImage(pixels, QImage::Format_RGB32);
        m_image.setDevicePixelRatio(ratio);
    }
    m_image.fill(Qt::white);
    if (m_draw) m_draw(m_image);
    update();
}

void CanvasView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Shows the last drawn image, so a change in the data becomes visible only after redraw().
    painter.drawImage(0, 0, m_image);
}

void CanvasView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The image must follow the widget's size, and its content is laid out for that size, so it is
    // drawn anew and not stretched.
    redraw();
}

ResidualsPane::ResidualsPane(const SharedState& state, QWidget* parent)
    : QDockWidget(QStringLiteral("Residuals"), parent), m_state(state)
{
    setObjectName(QStringLiteral("ResidualsPane"));
    m_view = new CanvasView([this](QImage& image) { draw(image); }, this);
    m_view->setObjectName(QStringLiteral("ResidualsView"));
    setWidget(m_view);
}

void ResidualsPane::refresh()
{
    m_view->redraw();
}

void ResidualsPane::draw(QImage& image)
{
    // Evaluated at each drawing, resizes included, so an outdated result gives way to the note.
    // m_shows records which of the two the image holds.
    m_shows = m_state.KKDone && m_state.DataSetIntact && ResultIsCurrent(m_state);
    if (!m_shows) {
        drawNote(image, msg::NoTestForDifferences);
        return;
    }
    QtCanvas canvas(image, DifferenceGraphFont());
    m_graph.DrawDifferenceGraph(m_state, canvas);
}

ResultPanel::ResultPanel(const SharedState& state, QWidget* parent)
    : QDockWidget(QStringLiteral("Result"), parent), m_state(state)
{
    setObjectName(QStringLiteral("ResultPanel"));
    m_table = new QTreeWidget(this);
    m_table->setObjectName(QStringLiteral("ResultTable"));
    m_table->setRootIsDecorated(false);
    m_table->setWordWrap(true);
    m_table->setHeaderLabels({QStringLiteral("Quantity"), QStringLiteral("Value"), QStringLiteral("Limit")});
    // The value column takes the room left; a long reason is cut there and shown whole in its tip
    // (and under the residuals).
    m_table->header()->setStretchLastSection(false);
    m_table->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_table->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_table->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    m_table->setTextElideMode(Qt::ElideRight);
    setWidget(m_table);
}

void ResultPanel::refresh()
{
    m_table->clear();
    // The same condition as in ResidualsPane::draw(), so that the table and the plot agree on
    // whether there is a result; change both together.
    const bool current = m_state.KKDone && m_state.DataSetIntact && ResultIsCurrent(m_state);
    if (!current) {
        auto* item = new QTreeWidgetItem(m_table);
        item->setText(0, QStringLiteral("no test on these data"));
        return;
    }
    for (const ResultRow& row : ResultPanelRows(m_state.KKSummary, m_state.ChiSq)) {
        auto* item = new QTreeWidgetItem(m_table);
        item->setText(0, text(row.name));
        item->setText(1, text(row.value));
        item->setToolTip(1, text(row.value));
        item->setText(2, text(row.limit));
        if (!row.within)
            for (int c = 0; c < 3; ++c) item->setForeground(c, VerdictColour(TVerdict::vdFail));
    }
}

SeriesPane::SeriesPane(QWidget* parent) : QDockWidget(QStringLiteral("Series"), parent)
{
    setObjectName(QStringLiteral("SeriesPane"));
    m_view = new CanvasView([this](QImage& image) { draw(image); }, this);
    m_view->setObjectName(QStringLiteral("SeriesView"));
    setWidget(m_view);
}

void SeriesPane::showRun(const SeriesTestRun& run)
{
    // Kept as a member because draw() needs the run again at each resize, after the caller has
    // gone on.
    m_run = run;
    m_view->redraw();
}

void SeriesPane::draw(QImage& image)
{
    if (m_run.tested.empty()) {
        drawNote(image, "Test All Spectra (Ctrl+Shift+K) draws the series here");
        return;
    }
    std::vector<double> x, noise, previous;
    std::vector<bool> marked;
    for (std::size_t i = 0; i < m_run.tested.size(); ++i) {
        // Spectra are numbered from 1 on the axis, while the vectors count from 0.
        x.push_back(static_cast<double>(i + 1));
        // Read without a length check: noisePct needs a value for each tested spectrum.
        noise.push_back(m_run.noisePct[i]);
        // changePrevious may be shorter than the list of spectra. With 5 tested and 4 changes, the
        // fifth gets NaN, which keeps the vectors equally long without inventing a value.
        const double step = i < m_run.flags.changePrevious.size() ? m_run.flags.changePrevious[i]
                                                                  : std::numeric_limits<double>::quiet_NaN();
        // Turns a fraction into per cent, the unit of the noise estimate on the same chart: 0.03
        // becomes 3. NaN stays NaN.
        previous.push_back(100.0 * step);
        // A spectrum without an entry in the flags counts as not flagged.
        marked.push_back(i < m_run.flags.flags.size() && m_run.flags.flags[i] != SeriesFlag::none);
    }
    ChartSpec spec{"Noise estimate and change against the previous spectrum (%); flagged in red", "spectrum", false,
                   true};
    QtCanvas canvas(image, DifferenceGraphFont());
    DrawSeriesChart(canvas, x,
                    {{noise, Color{230, 130, 20}, "noise estimate"}, {previous, Color{31, 90, 170}, "change"}}, marked,
                    spec);
}

}  // namespace norvane
