// SPDX-License-Identifier: GPL-2.0-or-later
#include "availabilitypoll.h"

#include "categoryitem.h"
#include "entryavailability.h"

#include <QTimer>

// Tells a view when the entries it shows no longer match their availability. The timer fires due
// at a fixed interval, and needsRebuild() compares fresh answers with each entry's shown flag.
// shown() stores which contents were walked at which version, so the same pair is not walked
// again.
AvailabilityPoll::AvailabilityPoll(EntryAvailability& availability, QObject* parent)
    : QObject(parent)
    , availability(availability)
    , timer(new QTimer(this))
{
    connect(timer, &QTimer::timeout, this, &AvailabilityPoll::due);
    timer->start(intervalMs);
}

void AvailabilityPoll::shown(const CategoryContents& contents, quint64 version)
{
    // Only the address is kept, for comparison; it is not dereferenced here.
    walked = &contents;
    walkedVersion = version;
}

bool AvailabilityPoll::needsRebuild(const CategoryContents& contents)
{
    availability.refresh();
    const quint64 version = availability.version();
    if (walked == &contents && walkedVersion == version)
        return false;
    // One walk answers both: is anything here available, and has any entry changed.
    bool anyAvailable = false;
    bool changed = false;
    const auto look = [&](const CategoryItem& entry) {
        const bool now = availability.isAvailable(entry);
        anyAvailable = anyAvailable || now;
        changed = changed || now != entry.shown;
    };
    for (const auto& folder : contents.folders)
        look(*folder);
    for (const auto& item : contents.items)
        look(*item);
    // The same answers next time give the same verdict.
    shown(contents, version);
    // When nothing is available the answer is false, even if entries changed.
    return anyAvailable && changed;
}
