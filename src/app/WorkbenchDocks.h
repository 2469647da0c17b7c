// The docked panels around the main plot: the spectra of the open files, the residuals of the
// last test, the test's result and the chart of a tested series.
#pragma once

#include <QDockWidget>
#include <QImage>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <vector>

#include "core/SharedState.h"
#include "graphics/DifferenceGraph.h"
#include "workbench/SeriesTest.h"
#include "workbench/SpectrumCatalog.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace norvane {

/// The spectra panel: one row per spectrum with its place, file, label, extent and verdict.
class SpectraPanel : public QDockWidget {
    Q_OBJECT
public:
    explicit SpectraPanel(QWidget* parent = nullptr);
    /// Shows the entries, the one at `current` selected (none for entries.size()).
    void showEntries(const std::vector<SpectrumEntry>& entries, std::size_t current);
    /// Told the row the user chose (a click, or Enter on it).
    void setChosenHandler(std::function<void(std::size_t)> handler) { m_chosen = std::move(handler); }
    [[nodiscard]] QTreeWidget* list() const { return m_list; }

private:
    static void fillRow(QTreeWidgetItem* item, const SpectrumEntry& entry);
    QTreeWidget* m_list = nullptr;
    std::function<void(std::size_t)> m_chosen;
    bool m_filling = false;
};

/// An image that follows its widget's size and is drawn again by a callback at each resize.
class CanvasView : public QWidget {
    Q_OBJECT
public:
    CanvasView(std::function<void(QImage&)> draw, QWidget* parent = nullptr);
    /// Draws the image again from what the callback draws now.
    void redraw();
    [[nodiscard]] const QImage& image() const { return m_image; }
    QSize sizeHint() const override { return {560, 220}; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    std::function<void(QImage&)> m_draw;
    QImage m_image;
};

/// The residuals pane: the last test's residuals of the spectrum shown, as the Difference graph
/// draws them, at the pane's size; a note instead while no test belongs to the data.
class ResidualsPane : public QDockWidget {
    Q_OBJECT
public:
    ResidualsPane(const SharedState& state, QWidget* parent = nullptr);
    void refresh();
    [[nodiscard]] const CanvasView* view() const { return m_view; }
    /// Whether the last drawing showed residuals (a current test's result).
    [[nodiscard]] bool showsResiduals() const { return m_shows; }

private:
    void draw(QImage& image);
    const SharedState& m_state;
    DifferenceGraph m_graph;
    CanvasView* m_view = nullptr;
    bool m_shows = false;
};

/// The result panel: the rows of ResultPanelRows while a test's result belongs to the data.
class ResultPanel : public QDockWidget {
    Q_OBJECT
public:
    ResultPanel(const SharedState& state, QWidget* parent = nullptr);
    void refresh();
    [[nodiscard]] QTreeWidget* table() const { return m_table; }

private:
    const SharedState& m_state;
    QTreeWidget* m_table = nullptr;
};

/// The series chart of the last "Test All Spectra": noise estimate and the changes between
/// spectra, flagged spectra (steps, drift) marked.
class SeriesPane : public QDockWidget {
    Q_OBJECT
public:
    explicit SeriesPane(QWidget* parent = nullptr);
    void showRun(const SeriesTestRun& run);
    [[nodiscard]] const CanvasView* view() const { return m_view; }

private:
    void draw(QImage& image);
    SeriesTestRun m_run;
    CanvasView* m_view = nullptr;
};

/// The colour of a verdict's mark in the spectra panel.
[[nodiscard]] QColor VerdictColour(TVerdict verdict);

}  // namespace norvane
