// The "Time response" window: the curve of the time transform over labelled axes.
#pragma once

#include <QDialog>
#include <QImage>

#include "kk/TimeTransform.h"

namespace norvane {

/// A window of its own for the time response, so that the main plot stays as it is. Drawn at the
/// screen's pixel ratio; redrawn when resized.
class TimeResponseWindow : public QDialog {
    Q_OBJECT
public:
    explicit TimeResponseWindow(QWidget* parent = nullptr);

    /// Draws `response` and shows the window modally.
    void showResponse(const TimeResponse& response);
    /// Draws the current response on a new image of the window's size.
    void drawResponse();
    [[nodiscard]] const QImage& image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    TimeResponse m_response;
    QImage m_image;
};

}  // namespace norvane
