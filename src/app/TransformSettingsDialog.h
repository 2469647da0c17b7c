// The "Transform Settings" dialog: the widgets of the transform-settings model.
#pragma once

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace norvane {

class TransformSettingsForm;

/// Shows the model's control states and hands every user action to it; after each action all
/// controls are refreshed from the model, since a handler may change any of them.
class TransformSettingsDialog : public QDialog {
    Q_OBJECT
public:
    TransformSettingsDialog(TransformSettingsForm& form, QWidget* parent = nullptr);

    /// "Transform &Settings": fills the controls from the settings and shows the dialog modally.
    void TransformSettings1Click();
    /// The first half of it: the controls filled from the settings, the dialog not yet shown.
    void fillFromSettings();

    QLineEdit* edit1() const { return m_edit1; }
    QLineEdit* edit2() const { return m_edit2; }
    QLineEdit* edit3() const { return m_edit3; }
    QLineEdit* edit4() const { return m_edit4; }
    QSpinBox* spinEdit1() const { return m_spin; }
    /// The note on a count the chosen test limits.
    QLabel* countNote() const { return m_countNote; }
    /// "Automatic": the number of time constants chosen by each test.
    QCheckBox* checkBox5() const { return m_check5; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* defaultButton() const { return m_default; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* applyButton() const { return m_apply; }

    /// Re-reads every control from the model.
    void refresh();

    void done(int result) override;

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void createControls();
    void createButtons();
    void connectControls();
    /// Runs a model call started by the user and refreshes the controls afterwards.
    template <typename F>
    void act(F&& call);
    /// Runs the Exit handler of the edit field that still has the focus (OK pressed with Return).
    void leaveFocusedField();

    TransformSettingsForm& m_form;
    bool m_refreshing = false;
    QButtonGroup* m_group1 = nullptr;
    QButtonGroup* m_group2 = nullptr;
    QCheckBox* m_check1 = nullptr;
    QCheckBox* m_check2 = nullptr;
    QCheckBox* m_check3 = nullptr;
    QCheckBox* m_check4 = nullptr;
    QCheckBox* m_check5 = nullptr;
    QLineEdit* m_edit1 = nullptr;
    QLineEdit* m_edit2 = nullptr;
    QLineEdit* m_edit3 = nullptr;
    QLineEdit* m_edit4 = nullptr;
    QSpinBox* m_spin = nullptr;
    QLabel* m_countNote = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_default = nullptr;
    QPushButton* m_ok = nullptr;
};

}  // namespace norvane
