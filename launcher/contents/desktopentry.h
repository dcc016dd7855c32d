#pragma once

#include <QString>

#include <memory>

struct ApplicationItem;

// Reads one desktop entry into a new record: keys are recognised by prefix, the
// last occurrence of a key wins, groups are not tracked and values are taken
// literally (field codes stay for the launcher to expand). The display name is
// "Name[lang]", else "GenericName[lang]", else "Name". nullptr when the file
// cannot be opened.
std::unique_ptr<ApplicationItem> readDesktopEntry(const QString& path, const QString& lang);

// The picture file for an icon name or path: the name itself, then the icon
// folders in their fixed order, each with and without ".png". Never fails: when
// nothing is readable the last candidate tried is returned.
QString findIconFile(const QString& name);
