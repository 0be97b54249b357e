// quirkvale-publish: writes an update server's folder from a catalogue.
//
//   quirkvale-publish [--version MAJOR.MINOR.BUILD] [--whatsnew TEXT] SOURCE ROOT
//
// SOURCE is a catalogue file (Quirkvale.dat) or a folder of the catalogue as
// text (one file per table); ROOT is the folder the web server serves, and
// quirkvale_upd_new/ is written inside it.
#include "core/AppState.h"
#include "core/Categories.h"
#include "publish/Publisher.h"
#include "publish/TextSource.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>

namespace {

void print(FILE *stream, const QString &text)
{
    const QByteArray bytes = (text + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

int usage()
{
    print(stderr, QStringLiteral(
                      "Использование: quirkvale-publish [--version MAJOR.MINOR.BUILD] "
                      "[--whatsnew ТЕКСТ] ИСТОЧНИК КОРЕНЬ\n"
                      "  ИСТОЧНИК  база Quirkvale.dat или папка с текстом базы (файл на раздел)\n"
                      "  КОРЕНЬ    папка, которую раздаёт веб-сервер; в ней пишется quirkvale_upd_new/\n"
                      "  --version   версия программы в ProgVer.ini (по умолчанию %1.%2.%3)\n"
                      "  --whatsnew  текст whatsnew.txt (без него файл не меняется)")
                      .arg(qv::VersionMajor)
                      .arg(qv::VersionMinor)
                      .arg(qv::VersionRevision));
    return 2;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);

    qv::publish::Options options;
    options.major = QString::number(qv::VersionMajor);
    options.minor = QString::number(qv::VersionMinor);
    options.build = QString::number(qv::VersionRevision);
    QStringList positional;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QLatin1String("--version") && i + 1 < args.size()) {
            const auto match = QRegularExpression(QStringLiteral("^(\\d+)\\.(\\d+)\\.(\\d+)$"))
                                   .match(args.at(++i));
            if (!match.hasMatch())
                return usage();
            options.major = match.captured(1);
            options.minor = match.captured(2);
            options.build = match.captured(3);
        } else if (arg == QLatin1String("--whatsnew") && i + 1 < args.size()) {
            options.whatsNew = args.at(++i);
        } else if (arg.startsWith(QLatin1String("--"))) {
            return usage();
        } else {
            positional.append(arg);
        }
    }
    if (positional.size() != 2)
        return usage();
    const QString source = positional.at(0);
    const QString root = positional.at(1);

    qv::publish::Catalogue catalogue;
    if (QFileInfo(source).isDir()) {
        QString error;
        if (!qv::publish::readTextCatalogue(source, catalogue, error)) {
            print(stderr, error);
            return 1;
        }
    } else if (const qv::DbResult read = qv::publish::readCatalogue(source, catalogue); !read) {
        print(stderr, read.error);
        return 1;
    }

    const qv::publish::Report report = qv::publish::publishFolder(catalogue, root, options);
    for (const QString &warning : report.warnings)
        print(stderr, warning);
    if (!report.ok) {
        print(stderr, report.error);
        return 1;
    }
    qsizetype records = 0;
    for (const QString &table : qv::categoryTableNames())
        records += catalogue.value(table).size();
    print(stdout, QStringLiteral("Записей: %1. Файлов записано: %2, без изменений: %3, удалено: %4.")
                      .arg(records)
                      .arg(report.written)
                      .arg(report.unchanged)
                      .arg(report.removed));
    return 0;
}
