// Any bytes as a downloaded ProgVer.ini. The file is gone after reading; only a
// whole number is a valid build, and an invalid file never claims a newer
// build; the version text cannot add fields to the report mail.
#include "FuzzSupport.h"

#include "core/SiteConfig.h"
#include "ui/update/VersionReportMail.h"
#include "update/UpdateServer.h"

#include <QUrl>
#include <QUrlQuery>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = qv::fuzz::programDir() + QStringLiteral("ProgVer.ini");
    if (!qv::fuzz::writeFile(path, qv::fuzz::bytesOf(data, size)))
        return 0;
    const qv::update::ServerVersion v = qv::update::readVersionFile(path);
    qv::fuzz::check(!QFile::exists(path), "the version file is deleted after reading");

    bool isNumber = false;
    const qint64 build = v.build.toLongLong(&isNumber);
    if (v.valid) {
        qv::fuzz::check(isNumber && build == v.buildNumber && build >= 0,
                        "a valid build is the number written");
        for (const QChar c : v.build)
            qv::fuzz::check(c >= QLatin1Char('0') && c <= QLatin1Char('9'),
                            "a valid build is digits only");
    } else {
        qv::fuzz::check(v.buildNumber == 0, "an invalid version file claims no build");
    }

    const QUrl mail(qv::versionReportMail(v.text(), QStringLiteral("6.0.670")));
    qv::fuzz::check(mail.isValid() && mail.scheme() == QLatin1String("mailto"),
                    "the report is a mail address");
    const QUrlQuery query(mail);
    const auto items = query.queryItems();
    qv::fuzz::check(items.size() == 2 && items.at(0).first == QLatin1String("subject") &&
                        items.at(1).first == QLatin1String("body"),
                    "the report has its subject and body, nothing else");
    qv::fuzz::check(mail.path() == qv::site::reportMail() && !mail.hasFragment(),
                    "the report goes to its one address");
    return 0;
}
