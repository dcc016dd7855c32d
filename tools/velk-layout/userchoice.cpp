// SPDX-License-Identifier: GPL-2.0-or-later
#include "userchoice.h"

#include "commandoutput.h"
#include "layoutloader.h"
#include "paths.h"
#include "siteconfig.h"

#include <QFileInfo>

#include <pwd.h>

using CommandOutput::tr;

// Finds the user in the system's user database, reads the site configuration that applies to the
// user's groups, and lets layoutFilePath() pick the layout. It then works back from the result to
// explain it, taking the place of each setting from site.origins. An unknown name returns early
// with `known` false and nothing else filled in.
UserChoice chooseForUser(const QString& user)
{
    UserChoice choice;
    const QByteArray name = user.toLocal8Bit();
    const passwd* entry = ::getpwnam(name.constData());
    if (!entry)
        return choice;
    choice.known = true;
    // Copied at once: getpwnam() returns storage that a later lookup in the user database may
    // overwrite.
    const QString home = QFile::decodeName(entry->pw_dir);
    const QStringList groups = SiteConfig::groupsOf(user);
    const QString confPath = Paths::text(Paths::siteConfig);
    const SiteConfig site = SiteConfig::readForGroups(confPath, groups);
    choice.problems = site.problems;
    choice.layout = layoutFilePath(site, home);

    auto origin = [&](const char* key) {
        // The first origin with this key counts; a key without one gives an empty text.
        for (const SiteConfig::Origin& o : site.origins)
            if (o.key == QLatin1String(key))
                return o.where;
        return QString();
    };
    choice.facts.append(tr("user %1 (groups %2)").arg(user, groups.join(QStringLiteral(", "))));
    // The order of the tests matters: the last but one is reached only when the site names a
    // layout that was not the one chosen.
    QString why;
    if (choice.layout.startsWith(home + QLatin1Char('/')))
        why = tr("the user's own layout");
    else if (!site.layout.isEmpty() && choice.layout == site.layout)
        why = origin("layout");
    else if (!site.layout.isEmpty())
        why = tr("the system layout: %1 does not exist (%2)").arg(site.layout, origin("layout"));
    else
        why = tr("the system layout");
    choice.facts.append(tr("layout %1 (%2)").arg(choice.layout, why));
    if (!site.userLayout)
        choice.facts.append(tr("the user's own layout is ignored (%1)").arg(origin("user-layout")));

    // Each key is both printed and looked up in site.origins, so it must be spelled as it is
    // there.
    const std::pair<const char*, bool> switches[] = {
        { "favorites", site.favorites },
        { "full-desktop", site.fullDesktop },
        { "help", site.help },
        { "search", site.search },
        { "lock", site.lock },
        { "logout", site.logout },
        { "restart", site.restart },
        { "shutdown", site.shutdown },
    };
    for (const auto& [key, on] : switches)
        if (!on)
            choice.facts.append(tr("%1 off (%2)").arg(QLatin1String(key), origin(key)));
    if (!site.kiosk.isEmpty())
        choice.facts.append(tr("kiosk: only %1 (%2)").arg(site.kiosk, origin("kiosk")));
    return choice;
}
