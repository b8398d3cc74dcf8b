#include "central/connection_failure.h"

#include "central/connection.h"

#include <array>
#include <utility>

namespace zoren::central {
namespace {

// libpq's text on one line, without its line ends and tabs.
std::string oneLine(const std::string& text) {
  std::string line;
  for (char c : text) {
    if (c == '\n' || c == '\r' || c == '\t') {
      if (!line.empty() && line.back() != ' ') line += ' ';
    } else {
      line += c;
    }
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

struct Pattern {
  const char* text;
  Failure failure;
};

// In the order they are tried: the server's own refusals first (a refusal may name the
// encryption of the attempt, "SSL encryption"), TLS last.
constexpr std::array kPatterns = {
    Pattern{"could not translate host name", Failure::hostNotFound},
    Pattern{"password authentication failed", Failure::wrongPassword},
    Pattern{"no password supplied", Failure::passwordMissing},
    Pattern{"no pg_hba.conf entry", Failure::accessRefused},
    Pattern{"does not exist", Failure::databaseMissing},  // role or database: told apart below
    Pattern{"Connection refused", Failure::refused},
    Pattern{"timeout expired", Failure::noAnswer},
    Pattern{"No route to host", Failure::noAnswer},
    Pattern{"Network is unreachable", Failure::noAnswer},
    Pattern{"SSL", Failure::tls},
    Pattern{"certificate", Failure::tls},
};

std::string message(Failure failure, const std::string& detail) {
  switch (failure) {
    case Failure::hostNotFound: return "Server nebyl nalezen: jméno jeho počítače nelze přeložit na adresu.";
    case Failure::refused: return "Server odmítl spojení: na zadané adrese a portu databáze nenaslouchá.";
    case Failure::noAnswer: return "Server neodpověděl: v síti není dosažitelný nebo neodpověděl včas.";
    case Failure::wrongPassword: return "Server nepřijal jméno uživatele nebo heslo.";
    case Failure::passwordMissing: return "Server žádá heslo, ale žádné není zadáno.";
    case Failure::accessRefused: return "Server tomuto počítači nebo uživateli přístup nepovoluje.";
    case Failure::databaseMissing: return "Databáze zadaného jména na serveru neexistuje.";
    case Failure::tls: return "Šifrované spojení (TLS) se nepodařilo navázat: " + detail;
    case Failure::badSetting: return "Připojovací řetězec nelze přečíst: " + detail;
    case Failure::lost: return "Spojení se serverem se přerušilo: " + detail;
    case Failure::schemaNewer:
    case Failure::other: break;
  }
  return "Spojení se serverem se nepodařilo: " + detail;
}

}  // namespace

CentralError connectFailure(const std::string& libpqText, bool askedForPassword, const std::string& password) {
  const std::string detail = withoutPassword(oneLine(libpqText), password);
  Failure failure = Failure::other;
  for (const Pattern& pattern : kPatterns) {
    if (detail.find(pattern.text) != std::string::npos) {
      failure = pattern.failure;
      break;
    }
  }
  if (failure == Failure::databaseMissing && detail.find("role \"") != std::string::npos) {
    failure = Failure::wrongPassword;
  }
  if (failure == Failure::other && askedForPassword && password.empty()) failure = Failure::passwordMissing;
  return CentralError(failure, message(failure, detail));
}

CentralError settingFailure(const std::string& libpqText, const std::string& password) {
  return CentralError(Failure::badSetting, message(Failure::badSetting, withoutPassword(oneLine(libpqText), password)));
}

}  // namespace zoren::central
