// SPDX-License-Identifier: GPL-2.0-or-later
#include "siteconfig.h"

#include "paths.h"
#include "regularfile.h"
#include "siterules.h"

#include <QFileInfo>

namespace {

// Turns the decisions of SiteRules into the typed fields of a SiteConfig. forThisUser and read
// only settle the path, the user and the groups, and readForGroups does the work. It reads the
// file, has SiteRules::decide pick one line per setting, and copies each onto a config that starts
// with the defaults, so a setting nobody decided keeps its default.
struct Flag {
    const char* key;
    bool SiteConfig::*flag;
};

const Flag flags[] = {
    { "user-layout", &SiteConfig::userLayout },
    { "favorites", &SiteConfig::favorites },
    { "full-desktop", &SiteConfig::fullDesktop },
    { "help", &SiteConfig::help },
    { "search", &SiteConfig::search },
    { "lock", &SiteConfig::lock },
    { "logout", &SiteConfig::logout },
    { "restart", &SiteConfig::restart },
    { "shutdown", &SiteConfig::shutdown },
};

QString text(const std::string& value)
{
    return QString::fromUtf8(value.data(), qsizetype(value.size()));
}

} // namespace

SiteConfig SiteConfig::readForGroups(const QString& path, const QStringList& groups)
{
    // exists() follows links and is false for a dangling one; the second test sends such a link on
    // to the read instead of letting it pass for a missing file.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return {};
    const RegularFile::Result file = RegularFile::read(path, SiteRules::maxSize);
    if (file.status != RegularFile::Status::Ok) {
        SiteConfig config;
        config.problems.append(QStringLiteral("%1: not read: %2").arg(path, file.reason));
        return config;
    }
    std::vector<std::string> names;
    for (const QString& group : groups)
        names.push_back(group.toStdString());
    const SiteRules::Outcome outcome
        = SiteRules::decide(QFileInfo(path).fileName().toStdString(), file.data.toStdString(), names);
    SiteConfig config;
    for (const std::string& problem : outcome.problems)
        config.problems.append(text(problem));
    for (const SiteRules::Decision& decision : outcome.decisions) {
        const QString key = text(decision.key);
        const QString value = text(decision.value);
        if (key == QLatin1String("layout"))
            config.layout = value;
        else if (key == QLatin1String("kiosk"))
            config.kiosk = value;
        // The value was checked when the file was parsed, so the result of switchValue can be
        // ignored. "layout" and "kiosk" match no row here. "search = off" sets config.search to
        // false.
        for (const Flag& flag : flags)
            if (decision.key == flag.key)
                SiteRules::switchValue(decision.value, &(config.*flag.flag));
        config.origins.push_back({ key, value, text(decision.where) });
    }
    return config;
}

SiteConfig SiteConfig::read(const QString& path, const QString& user)
{
    return readForGroups(path, groupsOf(user));
}

SiteConfig SiteConfig::forThisUser()
{
    return read(Paths::text(Paths::siteConfig), thisUser());
}

QString SiteConfig::thisUser()
{
    return QString::fromLocal8Bit(SiteRules::thisUser().c_str());
}

QStringList SiteConfig::groupsOf(const QString& user)
{
    QStringList groups;
    for (const std::string& group : SiteRules::groupsOf(user.toLocal8Bit().toStdString()))
        groups.append(QString::fromLocal8Bit(group.c_str()));
    return groups;
}
