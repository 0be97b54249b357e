/*
 * Turns run progress and left-out records into the Russian texts shown to the user: progressText
 * gives the status line of one step, and notAddedReport the summary of records that were not
 * added.
 */
#include "update/UpdateRunReport.h"

#include "core/MessageText.h"
#include "core/catalogue/Catalogue.h"

#include <QStringList>

#include <utility>

namespace qv::update {

QString progressText(const RunProgress &progress)
{
    switch (progress.step) {
    case RunStep::RemovingTemporaryFolder:
        return QStringLiteral("Удаляю временные папки");
    case RunStep::TemporaryFolderRemoved:
        return QString();
    case RunStep::CheckingVersion:
        return QStringLiteral("Сверяем версию программы и обновлений");
    case RunStep::OutdatedProgram:
        return QStringLiteral("Устаревшая версия программы");
    case RunStep::FetchingLists:
        return QStringLiteral("Загружаем список...");
    case RunStep::CheckingTitles:
        return QStringLiteral("Проверяем наличие обновлений");
    case RunStep::Starting:
        return QStringLiteral("Начинаю обновление...");
    // Downloading shows the title and done of total; with done 3 and total 40 the line ends in "(3
    // из 40)".
    case RunStep::Downloading:
        return QStringLiteral("Загружаю ") + titleInMessage(progress.title) + QStringLiteral(" (") +
               QString::number(progress.done) + QStringLiteral(" из ") +
               QString::number(progress.total) + QLatin1Char(')');
    case RunStep::Downloaded:
        return QStringLiteral("Загрузка завершена.");
    case RunStep::Adding:
        return QStringLiteral("Добавляем ") + progress.title;
    }
    // Reached only for a value outside the listed steps.
    return QString();
}

QString notAddedReport(qsizetype addedCount, const QList<NotAddedRecord> &notAdded)
{
    using Reason = NotAddedRecord::Reason;
    // Lines follow this table's order, not the order of notAdded; a reason that no record has gets
    // no line.
    const std::pair<Reason, QString> reasons[] = {
        {Reason::NotReceived, QStringLiteral("Файлы не получены с сервера")},
        {Reason::TooLarge, QStringLiteral("Файлы не получены — слишком большой файл")},
        {Reason::DiskFull, QStringLiteral("Файлы не записаны — на диске нет места")},
        {Reason::NotWritten,
         QStringLiteral("Файлы не записаны — папка данных недоступна для записи")},
        {Reason::Stopped, QStringLiteral("Загрузка остановлена до их получения")},
        {Reason::TitleTooLong, QStringLiteral("Название длиннее %1 символов").arg(MaxTitleLength)},
        {Reason::BadName, QStringLiteral("Название не может быть именем файла")},
    };
    // The limit on named titles is shared across all reasons: 12 NotReceived and 3 Stopped give a
    // first line naming 10 with "и ещё 2", and a second line with only its count (3).
    constexpr int MaxNamed = 10;
    int named = 0;
    // The head line counts use addedCount as passed and the size of notAdded.
    QString report = QStringLiteral("Добавлено записей: %1. Не добавлено записей: %2.")
                         .arg(addedCount)
                         .arg(notAdded.size());
    for (const auto &[reason, text] : reasons) {
        QStringList titles;
        for (const NotAddedRecord &record : notAdded) {
            if (record.reason == reason)
                titles.append(record.title);
        }
        if (titles.isEmpty())
            continue;
        QStringList shown;
        for (const QString &title : std::as_const(titles)) {
            if (named == MaxNamed)
                break;
            shown.append(QStringLiteral("«%1»").arg(titleInMessage(title)));
            ++named;
        }
        // Every line gives its group's full count in brackets, whether or not all of its titles
        // are named.
        report += QStringLiteral("\r\n%1 (%2)").arg(text).arg(titles.size());
        if (!shown.isEmpty())
            report += QStringLiteral(": ") + shown.join(QStringLiteral(", "));
        if (shown.size() < titles.size())
            report += QStringLiteral(" и ещё %1").arg(titles.size() - shown.size());
        report += QLatin1Char('.');
    }
    return report;
}

}  // namespace qv::update
