// The About box: the program's picture, name, version and a remark.
#pragma once

#include <QDialog>

namespace norvane {

class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr);
};

}  // namespace norvane
