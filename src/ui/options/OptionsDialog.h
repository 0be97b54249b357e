#pragma once

#include "core/Services.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollBar;

namespace qv {

class AnimatedButton;

// The options dialog. Every control writes its option the moment it changes
// and applies the effect to this dialog and the main window; OK only closes.
// Setting a control from code runs the same handling as the user's change,
// and only when the value really changes (the load relies on it).
class OptionsDialog final : public QDialog {
    Q_OBJECT

public:
    explicit OptionsDialog(Services &services, QWidget *parent = nullptr);
    ~OptionsDialog() override;

    // Icon, look, controls from Options.ini, language; run once before showing.
    void load();

    QLabel *Label1 = nullptr;
    QScrollBar *HScroll1 = nullptr;
    QLineEdit *Text1 = nullptr;
    QCheckBox *chkRunsCount = nullptr;
    QCheckBox *chkSplash = nullptr;
    QCheckBox *Check1 = nullptr;
    QCheckBox *chkOnTop = nullptr;
    AnimatedButton *VistaButton3 = nullptr;
    QLabel *Label2 = nullptr;
    QComboBox *Combo1 = nullptr;
    QCheckBox *Taskkill_c = nullptr;

private:
    void GetSettingOptions();
    void HScroll1_Change();
    void Text1_Change();
    void chkOnTop_Click();
    void chkRunsCount_Click();
    void chkSplash_Click();
    void Check1_Click();
    void Taskkill_c_Click();
    void Combo1_Click();

    // The main window (by its objectName, as this library does not link it)
    // and one of its controls; nullptr when absent.
    QWidget *mainForm() const;
    QWidget *mainControl(const QString &name) const;

    Services &m_services;
};

}  // namespace qv
