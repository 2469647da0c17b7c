// The "File properties" dialog: the widgets of the generic-format settings model.
#pragma once

#include <QDialog>

#include "dialogs/FilePropertiesForm.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace norvane {

class MessageBoxes;

class FilePropertiesDialog : public QDialog {
    Q_OBJECT
public:
    FilePropertiesDialog(SharedState& state, MessageBoxes& messages, QWidget* parent = nullptr);

    /// "&Data settings": fills the controls from the settings and shows the dialog modally.
    void Datasettings1Click();
    /// The first half of it: the controls filled from the settings, the dialog not yet shown.
    void fillFromSettings();
    /// Re-reads every control from the model.
    void refresh();

    [[nodiscard]] FilePropertiesForm& model() { return m_form; }
    QSpinBox* spinEdit1() const { return m_spin; }
    QCheckBox* checkBox1() const { return m_check1; }
    QCheckBox* checkBox2() const { return m_check2; }
    QCheckBox* checkBox3() const { return m_check3; }
    QButtonGroup* radioGroup1() const { return m_group1; }
    QButtonGroup* radioGroup2() const { return m_group2; }
    QLineEdit* edit1() const { return m_edit1; }
    QPushButton* defaultButton() const { return m_default; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* okButton() const { return m_ok; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void createControls();
    void createGroups();
    void createButtons();
    void connectControls();
    template <typename F>
    void act(F&& call);

    FilePropertiesForm m_form;
    bool m_refreshing = false;
    QSpinBox* m_spin = nullptr;
    QCheckBox* m_check1 = nullptr;
    QCheckBox* m_check2 = nullptr;
    QCheckBox* m_check3 = nullptr;
    QButtonGroup* m_group1 = nullptr;
    QButtonGroup* m_group2 = nullptr;
    QLineEdit* m_edit1 = nullptr;
    QPushButton* m_default = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_ok = nullptr;
};

}  // namespace norvane
