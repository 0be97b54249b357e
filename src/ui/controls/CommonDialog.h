#pragma once

#include "ui/controls/DialogBackend.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

namespace qv {

struct Services;

// Raised by a cancelled dialog when cancelError is on.
struct CommonDialogError {
    qint32 number;
    QString description;
};

constexpr qint32 CancelPressedError = qint32(0x800407D1u);

// The standard dialogs behind properties: set properties, call one show...(),
// read the results. The program shares one instance (commonDialog()), so a
// caller sees what an earlier caller left.
class CommonDialog final {
public:
    explicit CommonDialog(DialogBackend *backend = nullptr);

    qint16 action = 0;
    QString filter;
    QString fileName;
    qint16 filterIndex = 0;
    bool cancelError = false;
    qint32 color = 0;
    qint32 copies = 0;
    QString defaultExt;
    QString dialogTitle;
    qint32 flags = 0;
    bool fontBold = false, fontItalic = false, fontStrikethru = false, fontUnderline = false;
    QString fontName;
    qint32 fontSize = 0;
    qint32 fromPage = 0, toPage = 0;
    QPointer<QWidget> owner;
    qintptr deviceContext = 0;
    qint32 helpCommand = 0;
    QString helpFile;
    QString helpKey;  // helpContext is the same value
    QString initDir;
    qint32 max = 0, min = 0;
    qint32 maxFileSize = 0;
    bool printerDefault = false;
    QString fileTitle;
    qint32 apiReturn = 0;
    qint32 extendedError = 0;
    // The printer (or file) chosen in the last print dialog that ended with
    // OK, as that dialog set it up; empty before one and after any other end.
    std::shared_ptr<QPrinter> printer;

    QString helpContext() const { return helpKey; }
    void setHelpContext(const QString &value) { helpKey = value; }

    void showOpen();
    void showSave();
    void showPrinter();

    DialogBackend *backend() const { return m_backend; }
    void setBackend(DialogBackend *backend) { m_backend = backend; }
    // The backend in use: the one set, or the Qt dialogs.
    DialogBackend &dialogs();

    // "a|b;c|d|e|" -> {a: [b, c]}, {d: [e]}; a trailing description without a
    // pattern is dropped.
    static QList<FileFilter> parseFilter(const QString &filter);
    // The text's ANSI bytes into bytes from its start, at most bytes.size();
    // a shorter text is padded with zero bytes first.
    static void writeAnsiBytes(QByteArray &bytes, const QString &text);

private:
    void showFileDialog(bool save);

    DialogBackend *m_backend = nullptr;
};

// The program's one instance, created on first use. With services given, its
// dialog backend becomes services.dialogs (when set); without any backend the
// Qt dialogs are used.
CommonDialog &commonDialog(Services *services = nullptr);
// Tests: start again from a fresh instance.
void resetCommonDialog();

}  // namespace qv
