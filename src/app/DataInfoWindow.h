// The "Data Info" window: the descriptive lines of the last data file.
#pragma once

#include <QDialog>

#include <functional>

#include "dialogs/DataInfoForm.h"

class QLabel;
class QListWidget;
class QSpinBox;

namespace norvane {

class DataInfoWindow : public QDialog {
    Q_OBJECT
public:
    DataInfoWindow(const SharedState& state, QWidget* parent = nullptr);

    [[nodiscard]] QListWidget* list() const { return m_list; }
    [[nodiscard]] QLabel* formatLabel() const { return m_format; }
    [[nodiscard]] QSpinBox* spectrumBox() const { return m_spectrum; }
    /// Rebuilds the list from the model (the window's activation).
    void FormActivate();
    /// Called with the 1-based spectrum the user picks in a file of several.
    void setSpectrumChosen(std::function<void(int)> chosen) { m_chosen = std::move(chosen); }

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void spectrumPicked(int spectrum);

    DataInfoForm m_form;
    QListWidget* m_list = nullptr;
    QLabel* m_format = nullptr;
    QSpinBox* m_spectrum = nullptr;
    std::function<void(int)> m_chosen;
    bool m_filling = false;
};

}  // namespace norvane
