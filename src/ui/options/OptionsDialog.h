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

    QLabel *alphaLabel = nullptr;
    QScrollBar *alphaBar = nullptr;
    QLineEdit *alphaEdit = nullptr;
    QCheckBox *runCountCheck = nullptr;
    QCheckBox *splashCheck = nullptr;
    QCheckBox *hideBannerCheck = nullptr;
    QCheckBox *onTopCheck = nullptr;
    AnimatedButton *okButton = nullptr;
    QLabel *languageLabel = nullptr;
    QComboBox *languageBox = nullptr;
    QCheckBox *taskkillCheck = nullptr;

private:
    void buildAlphaControls();
    void buildHiddenControls();
    void applyOptionsLook();
    void applyAlphaLevel();
    void takeTypedAlphaLevel();
    void applyOnTop();
    void applyRunCountShown();
    void saveSplashChoice();
    void applyBannerHidden();
    void saveTaskkillChoice();
    void applyLanguageChoice();

    // The main window (by its objectName, as this library does not link it)
    // and one of its controls; nullptr when absent.
    QWidget *findMainWindow() const;
    QWidget *findMainControl(const QString &name) const;

    Services &m_services;
};

}  // namespace qv
