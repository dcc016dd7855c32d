// SPDX-License-Identifier: GPL-2.0-or-later
#include "siteconfig.h"

#include "paths.h"
#include "regularfile.h"

#include <QFileInfo>

#include <grp.h>
#include <optional>
#include <pwd.h>
#include <unistd.h>

namespace {

// A hand-written file of a few dozen lines; the bound only keeps a mistake
// (a log file copied over it) from costing the session's start.
constexpr qint64 maxSize = 256 * 1024;
// getgrouplist needs a buffer; users in more groups than this are unusual
// enough that the rest are looked at through a second, larger call.
constexpr int usualGroupCount = 64;

struct Setting {
    QString key;
    QString value;
    int line = 0;
};

struct Section {
    bool everyone = false;
    QString group;
    int line = 0;
    std::vector<Setting> settings;
};

enum class Kind { Switch, Layout, Kiosk };

struct Key {
    const char* name;
    Kind kind;
    bool SiteConfig::*flag;
};

const Key keys[] = {
    { "layout", Kind::Layout, nullptr },
    { "kiosk", Kind::Kiosk, nullptr },
    { "user-layout", Kind::Switch, &SiteConfig::userLayout },
    { "favorites", Kind::Switch, &SiteConfig::favorites },
    { "full-desktop", Kind::Switch, &SiteConfig::fullDesktop },
    { "help", Kind::Switch, &SiteConfig::help },
    { "search", Kind::Switch, &SiteConfig::search },
    { "lock", Kind::Switch, &SiteConfig::lock },
    { "logout", Kind::Switch, &SiteConfig::logout },
    { "restart", Kind::Switch, &SiteConfig::restart },
    { "shutdown", Kind::Switch, &SiteConfig::shutdown },
};

const Key* findKey(const QString& name)
{
    for (const Key& key : keys)
        if (name == QLatin1String(key.name))
            return &key;
    return nullptr;
}

std::optional<bool> switchValue(const QString& value)
{
    const QString v = value.toLower();
    if (v == QLatin1String("on") || v == QLatin1String("yes") || v == QLatin1String("true"))
        return true;
    if (v == QLatin1String("off") || v == QLatin1String("no") || v == QLatin1String("false"))
        return false;
    return std::nullopt;
}

// Why a value cannot be used, empty when it can.
QString invalidValue(const Key& key, const QString& value)
{
    switch (key.kind) {
    case Kind::Switch:
        return switchValue(value) ? QString() : QStringLiteral("expected on or off");
    case Kind::Layout:
        return value.startsWith(QLatin1Char('/')) ? QString() : QStringLiteral("expected an absolute path");
    case Kind::Kiosk:
        return value.endsWith(QLatin1String(".desktop")) && !value.contains(QLatin1Char('/'))
                && value.size() > 8
            ? QString()
            : QStringLiteral("expected a desktop entry's file name");
    }
    return {};
}

std::vector<Section> parse(const QString& path, const QByteArray& text, QStringList* problems)
{
    std::vector<Section> sections;
    const QString file = QFileInfo(path).fileName();
    auto problem = [&](int line, const QString& why) {
        problems->append(QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(why));
    };
    int number = 0;
    for (const QByteArray& raw : text.split('\n')) {
        ++number;
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']'))) {
                problem(number, QStringLiteral("unclosed section header"));
                sections.push_back({ false, QString(), number, {} }); // swallows its lines
                continue;
            }
            const QString name = line.mid(1, line.size() - 2).trimmed();
            if (name == QLatin1String("everyone")) {
                sections.push_back({ true, QString(), number, {} });
            } else if (name.startsWith(QLatin1String("group ")) && !name.mid(6).trimmed().isEmpty()) {
                sections.push_back({ false, name.mid(6).trimmed(), number, {} });
            } else {
                problem(number,
                    QStringLiteral("unknown section \"%1\" (expected [everyone] or [group NAME])").arg(name));
                sections.push_back({ false, QString(), number, {} });
            }
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) {
            problem(number, QStringLiteral("not a \"key = value\" line"));
            continue;
        }
        const QString name = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        const Key* key = findKey(name);
        if (!key) {
            problem(number, QStringLiteral("unknown setting \"%1\"").arg(name));
            continue;
        }
        if (sections.empty()) {
            problem(number, QStringLiteral("\"%1\" outside a section").arg(name));
            continue;
        }
        if (const QString why = invalidValue(*key, value); !why.isEmpty()) {
            problem(number, QStringLiteral("%1: %2").arg(name, why));
            continue;
        }
        sections.back().settings.push_back({ name, value, number });
    }
    return sections;
}

// The last line of the section that sets `key`.
const Setting* setting(const Section& section, const QString& key)
{
    const Setting* found = nullptr;
    for (const Setting& s : section.settings)
        if (s.key == key)
            found = &s;
    return found;
}

SiteConfig decide(const QString& path, const std::vector<Section>& sections, const QStringList& groups,
    QStringList problems)
{
    SiteConfig config;
    config.problems = std::move(problems);
    const QString file = QFileInfo(path).fileName();
    for (const Key& key : keys) {
        const QString name = QLatin1String(key.name);
        const Setting* chosen = nullptr;
        const Section* from = nullptr;
        for (const Section& section : sections) {
            if (section.everyone || section.group.isEmpty() || !groups.contains(section.group))
                continue;
            if ((chosen = setting(section, name))) {
                from = &section;
                break;
            }
        }
        if (!chosen) {
            for (const Section& section : sections) {
                if (!section.everyone)
                    continue;
                if (const Setting* s = setting(section, name)) {
                    chosen = s;
                    from = &section;
                }
            }
        }
        if (!chosen)
            continue;
        switch (key.kind) {
        case Kind::Switch:
            config.*key.flag = *switchValue(chosen->value);
            break;
        case Kind::Layout:
            config.layout = chosen->value;
            break;
        case Kind::Kiosk:
            config.kiosk = chosen->value;
            break;
        }
        const QString section
            = from->everyone ? QStringLiteral("[everyone]") : QStringLiteral("[group %1]").arg(from->group);
        config.origins.push_back(
            { name, chosen->value, QStringLiteral("%1:%2 %3").arg(file).arg(chosen->line).arg(section) });
    }
    return config;
}

} // namespace

SiteConfig SiteConfig::readForGroups(const QString& path, const QStringList& groups)
{
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return {};
    const RegularFile::Result file = RegularFile::read(path, maxSize);
    if (file.status != RegularFile::Status::Ok) {
        SiteConfig config;
        config.problems.append(QStringLiteral("%1: not read: %2").arg(path, file.reason));
        return config;
    }
    QStringList problems;
    const std::vector<Section> sections = parse(path, file.data, &problems);
    return decide(path, sections, groups, std::move(problems));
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
    const passwd* entry = ::getpwuid(::getuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

QStringList SiteConfig::groupsOf(const QString& user)
{
    const QByteArray name = user.toLocal8Bit();
    const passwd* entry = name.isEmpty() ? nullptr : ::getpwnam(name.constData());
    if (!entry)
        return {};
    const gid_t primary = entry->pw_gid;
    std::vector<gid_t> ids(usualGroupCount);
    int count = int(ids.size());
    if (::getgrouplist(name.constData(), primary, ids.data(), &count) < 0) {
        ids.resize(std::size_t(count));
        if (::getgrouplist(name.constData(), primary, ids.data(), &count) < 0)
            count = 0;
    }
    ids.resize(std::size_t(count));
    QStringList groups;
    auto add = [&](gid_t id) {
        if (const group* g = ::getgrgid(id)) {
            const QString n = QString::fromLocal8Bit(g->gr_name);
            if (!groups.contains(n))
                groups.append(n);
        }
    };
    add(primary);
    for (gid_t id : ids)
        add(id);
    return groups;
}
