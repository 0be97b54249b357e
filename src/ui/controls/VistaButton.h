#pragma once

#include <QFont>
#include <QImage>
#include <QString>
#include <QWidget>

class QLabel;
class QTimer;

namespace qv {

// The program's glossy animated push button. Windows react to Click; the
// other events mirror the key and mouse traffic over the control.
class VistaButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)

public:
    explicit VistaButton(const QString &caption = QString(), QWidget *parent = nullptr);
    ~VistaButton() override;

    QString caption() const;
    void setCaption(const QString &text);
    // Enabled: Qt's enabled state, with the disabled face and a grey label.
    void setEnabled(bool enabled);
    void setButtonFont(const QFont &font);

signals:
    void Click();
    void KeyDown(int keyCode, int shift);
    void KeyPress(int keyAscii);
    void KeyUp(int keyCode, int shift);
    void MouseOut();
    void MouseDown(int button, int shift, float x, float y);
    void MouseMove(int button, int shift, float x, float y);
    void MouseUp(int button, int shift, float x, float y);
};

}  // namespace qv
