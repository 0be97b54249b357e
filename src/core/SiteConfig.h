#pragma once

#include <QString>

namespace qv::site {

// Every outside address the program knows, in one place. Reserved example
// domains stand in until the project's own are registered.

// The project site (home page, news, forum, submission script, redirects).
inline QString projectSite() { return QStringLiteral("http://quirkvale.example.org"); }
inline QString projectDomain() { return QStringLiteral("quirkvale.example.org"); }

// The page the count label opens for the title "Google Earth".
inline QString googleEarthPage() { return projectSite() + QStringLiteral("/redir/google_earth.php"); }

// The two partner sites of the banner; the first one's host name is also a
// hidden word of the search box.
inline QString partnerHost() { return QStringLiteral("egghunt.example.com"); }
inline QString partnerSite() { return QStringLiteral("http://egghunt.example.com/"); }
inline QString secondPartnerSite() { return QStringLiteral("http://hiddenfeatures.example.net/"); }

// Contact addresses.
inline QString reportMail() { return QStringLiteral("bugs@quirkvale.example.org"); }
inline QString authorMail() { return QStringLiteral("author@quirkvale.example.org"); }
inline QString authorBlog() { return QStringLiteral("http://snegirev.example.net"); }

// The forum's reply pages that open after a record was sent to the site.
inline QString addForumPage()
{
    return projectSite() + QStringLiteral("/forum/post.php?action=reply&forum=17&topic=13");
}
inline QString editForumPage()
{
    return projectSite() + QStringLiteral("/forum/post.php?action=reply&forum=17&topic=15");
}
// The script on the project site that takes a new or changed record.
inline QString submissionScript()
{
    return projectSite() + QStringLiteral("/quirkvale_upd_new/AddNew.php");
}

// The update servers of the update window, in the order offered; each ends
// with "/". The second is the project site itself and is preselected.
inline QString updateMirrorServer() { return QStringLiteral("http://mirror.egghunt.example.com/"); }
inline QString updateProjectServer() { return projectSite() + QLatin1Char('/'); }
inline QString updateSecondServer() { return QStringLiteral("http://files.quirkvale.example.net/"); }
// The developer's own server, offered by development builds (scripts/serve-updates).
inline QString devUpdateServer() { return QStringLiteral("http://127.0.0.1:8080/"); }

}  // namespace qv::site
