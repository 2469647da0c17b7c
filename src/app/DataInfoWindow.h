// The "Data Info" window: the descriptive lines of the last data file.
#pragma once

#include <QDialog>

#include "dialogs/DataInfoForm.h"

class QListWidget;

namespace norvane {

class DataInfoWindow : public QDialog {
    Q_OBJECT
public:
    DataInfoWindow(const SharedState& state, QWidget* parent = nullptr);

    [[nodiscard]] QListWidget* list() const { return m_list; }
    /// Rebuilds the list from the model (the window's activation).
    void FormActivate();

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    DataInfoForm m_form;
    QListWidget* m_list = nullptr;
};

}  // namespace norvane
