#pragma once

#include <QLocale>
#include <QString>

class QTranslator;

// Loads the translation catalogue both programs share, "VelkLauncher_<locale>"
// from the messages folder; for de_DE the toolkit falls back to
// VelkLauncher_de.qm when there is no file for the full locale.
bool loadMessages(QTranslator& translator, const QString& locale = QLocale::system().name());
