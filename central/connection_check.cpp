#include "central/connection_check.h"

#include "central/connection.h"
#include "central/schema.h"

namespace zoren::central {

ConnectionCheck testConnection(const CentralConfig& config) {
  try {
    Connection connection(config);
    const int found = schemaVersion(connection);
    const int known = knownSchemaVersion();
    if (found > known) return {false, schemaNewerError(found, known).what()};
    const int version = connection.serverVersion();
    std::string message = "Spojení je v pořádku (PostgreSQL " + std::to_string(version / 10000) + "." +
                          std::to_string(version % 10000) + "). ";
    if (found == 0) {
      message += "Databáze je zatím prázdná: tabulky centrály v ní založí první odeslání.";
    } else {
      message += "Databáze centrály je připravena.";
      if (!config.consoleName.empty()) {
        const Result row = connection.exec("SELECT position FROM zoren.consoles WHERE name = $1", {config.consoleName});
        if (row.rows() > 0) {
          message += " Konzole „" + config.consoleName + "“ v ní už je vedena (přijato záznamů do č. " +
                     row.text(0, 0) + "); jiná konzole téhož místa musí mít jiné jméno.";
        }
      }
    }
    return {true, message};
  } catch (const CentralError& error) {
    return {false, error.what()};
  }
}

}  // namespace zoren::central
