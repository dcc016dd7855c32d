// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <utility>
#include <vector>

// The samples of one benchmark run and the Markdown report made from them.
class BenchReport {
public:
    // One measured program in one configuration.
    struct Subject {
        QString key; // "velk-4000"
        QString title; // "VelkLauncher, 4000 entries"
        QString family; // "bare", "velk", "rofi", "appfinder"
        int entries = 0;
    };
    enum Figure {
        FirstFrame,
        TabChange,
        Reload,
        PeakMemory,
        SettledMemory,
        AfterTabsMemory,
        AfterReloadsMemory,
        SearchFirstKey,
        SearchNextKey
    };

    void addSubject(const Subject& subject);
    void add(const QString& key, Figure figure, double value);
    void addNote(const QString& text) { notes.append(text); }
    void setSetup(const QString& text) { setup = text; }

    QByteArray markdown() const;
    // A small plot of one time figure against the number of entries, a line
    // per program (the bare window's as a level line), as an SVG picture.
    QByteArray svgPlot(Figure figure, const QString& title) const;
    // The figures svgPlot() is made for, with the names their files get.
    static QList<std::pair<Figure, QString>> plottedFigures();
    // Where markdown() says the plots are, beside the report.
    void setPlotPrefix(const QString& prefix) { plotPrefix = prefix; }

private:
    struct Stats {
        size_t n = 0;
        double min = 0, median = 0, max = 0;
    };
    Stats stats(const QString& key, Figure figure) const;
    QString cell(const QString& key, Figure figure, const char* unit, int decimals) const;
    QString ratio(const QString& key, const QString& other, Figure figure) const;
    QString goals() const;
    const Subject* find(const QString& family, int entries) const;

    QList<Subject> subjects;
    QMap<QString, QMap<int, std::vector<double>>> samples;
    QStringList notes;
    QString setup;
    QString plotPrefix;
};
