// The "Difference graph" window: the relative residuals of the last KK test.
#pragma once

#include <QDialog>
#include <QImage>

#include "core/Platform.h"
#include "core/SharedState.h"
#include "graphics/DifferenceGraph.h"

namespace norvane {

/// A fixed window holding a 561 x 351 paint box at its top left, 557 x 347 pixels, whose right and
/// bottom edges are therefore cut off; the graph's picture writes at its foot what the test found
/// (test kind, count, mu, noise estimate, verdict). The graph is drawn again each time the window
/// is activated.
class DifferenceGraphWindow : public QDialog {
    Q_OBJECT
public:
    DifferenceGraphWindow(const SharedState& state, QWidget* parent = nullptr);

    /// Recomputes the residuals and draws them on the paint box's image.
    void drawGraph();
    [[nodiscard]] const QImage& image() const { return m_image; }
    [[nodiscard]] const DifferenceGraph& graph() const { return m_graph; }
    /// The summary line the last drawing wrote under the graph.
    [[nodiscard]] QString summaryText() const { return m_summary; }

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    const SharedState& m_state;
    DifferenceGraph m_graph;
    QImage m_image;
    QWidget* m_paintBox = nullptr;
    QString m_summary;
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
