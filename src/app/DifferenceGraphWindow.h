// The "Difference graph" window: the relative residuals of the last KK test.
#pragma once

#include <QDialog>
#include <QImage>

class QLabel;

#include "core/Platform.h"
#include "core/SharedState.h"
#include "graphics/DifferenceGraph.h"

namespace norvane {

/// A fixed window holding a 561 x 321 paint box at its top left, 557 pixels wide, whose right edge
/// is therefore cut off; below the graph's 317 pixels a line tells what the test found (test
/// kind, count, mu, noise estimate, verdict), covering the paint box's last rows as the window's
/// edge did. The graph and the line are drawn again each time the window is activated.
class DifferenceGraphWindow : public QDialog {
    Q_OBJECT
public:
    DifferenceGraphWindow(const SharedState& state, QWidget* parent = nullptr);

    /// Recomputes the residuals and draws them on the paint box's image.
    void drawGraph();
    [[nodiscard]] const QImage& image() const { return m_image; }
    [[nodiscard]] const DifferenceGraph& graph() const { return m_graph; }
    /// The line under the graph.
    [[nodiscard]] QString summaryText() const;

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    const SharedState& m_state;
    DifferenceGraph m_graph;
    QImage m_image;
    QWidget* m_paintBox = nullptr;
    QLabel* m_summary = nullptr;
};

/// Shows the Difference graph window modally for the KK test command.
class QtModalWindows : public ModalWindows {
public:
    explicit QtModalWindows(DifferenceGraphWindow& window) : m_window(window) {}
    void showDifferenceGraph() override { m_window.exec(); }

private:
    DifferenceGraphWindow& m_window;
};

}  // namespace norvane
