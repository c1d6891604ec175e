#pragma once
// Qt's own texts (file dialogs, standard buttons, context menus) in Russian, from the
// translations the Qt packages install. False when they are not found; the texts stay English.
class QCoreApplication;

bool installQtRussianTranslations(QCoreApplication &app);
