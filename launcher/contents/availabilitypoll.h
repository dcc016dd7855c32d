// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QObject>

class EntryAvailability;
class QTimer;
struct CategoryContents;

// The contents view's periodic look at the installed applications: every
// five seconds it says the view is due for a check, and the check tells
// whether the level shown must be built again.
class AvailabilityPoll : public QObject {
    Q_OBJECT

public:
    static constexpr int intervalMs = 5000;

    // Checks with `availability`, which must outlive the poll; starts at once.
    AvailabilityPoll(EntryAvailability& availability, QObject* parent);

    // Whether `contents` must be shown again: something in it is available,
    // and some entry's availability differs from when it was last shown.
    // A level with nothing available is left as it is. While no folder the
    // entries lie in has changed since the level was last walked, nothing is
    // walked.
    bool needsRebuild(const CategoryContents& contents);
    // The entries of `contents` have just been told whether they are shown,
    // with answers of availability's `version`.
    void shown(const CategoryContents& contents, quint64 version);
    // Entries were told otherwise: the next check walks the level.
    void forget() { walked = nullptr; }

Q_SIGNALS:
    void due();

private:
    EntryAvailability& availability;
    QTimer* timer = nullptr;
    const CategoryContents* walked = nullptr;
    quint64 walkedVersion = 0;
};
