#pragma once

class QCoreApplication;

namespace sermora {

// Installs Qt's own Russian catalog (qtbase_ru), so that the buttons and labels Qt draws itself,
// in the file dialogs and the error box, read in Russian like the rest of the program. Returns
// false when the catalog is not installed on this system; Qt's texts then stay English.
bool InstallQtRussianCatalog(QCoreApplication& application);

} // namespace sermora
