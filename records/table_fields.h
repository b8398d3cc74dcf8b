// The names the console's three tables are known by on disk: each table's file, its field names,
// its index (name and file) and, for the counting table, its calculated fields. Every reader and
// writer of a table takes the names from here, so a renamed column is one edit.
#pragma once

#include <array>

namespace zoren::records {

// One name per channel, in channel order (U, V, W, X, Y, Z: hoppers 1 to 6).
using ChannelFieldNames = std::array<const char*, 6>;

// The counting table: one record per saved counting or count sheet.
namespace counting_table {
inline constexpr const char* kFile = "zoredata.dbf";

inline constexpr const char* kSifra = "SIFRA";           // the counting is correct
inline constexpr const char* kDatPc = "DAT_PC";          // the day it was saved
inline constexpr const char* kDatWorker = "DAT_WORKER";  // the day the coins were collected
inline constexpr const char* kPoridil = "PORIDIL";       // the worker
inline constexpr const char* kZdroj = "ZDROJ";           // the coin source
inline constexpr const char* kZorensuma = "ZORENSUMA";   // the coins' sum
inline constexpr const char* kBankovky = "BANKOVKY";     // the banknotes
inline constexpr const char* kPoznamka = "POZNAMKA";     // the remark
inline constexpr const char* kInventura = "INVENTURA";   // the inventory
inline constexpr ChannelFieldNames kPieces = {"P1", "P2", "P3", "P4", "P5", "P6"};
inline constexpr ChannelFieldNames kSensors = {"CIDLOU", "CIDLOV", "CIDLOW", "CIDLOX", "CIDLOY", "CIDLOZ"};
inline constexpr ChannelFieldNames kPackageSizes = {"UDAVKA", "VDAVKA", "WDAVKA", "XDAVKA", "YDAVKA", "ZDAVKA"};
inline constexpr ChannelFieldNames kCoinValues = {"H1", "H2", "H3", "H4", "H5", "H6"};
inline constexpr const char* kRezervach = "REZERVACH";
inline constexpr const char* kRezervalog = "REZERVALOG";
inline constexpr std::array<const char*, 7> kRezervafl = {"REZERVAFL1", "REZERVAFL2", "REZERVAFL3", "REZERVAFL4",
                                                          "REZERVAFL5", "REZERVAFL6", "REZERVAFL7"};

// Calculated fields (see counting_calc.h).
inline constexpr const char* kCelkem = "celkem";
inline constexpr const char* kSuma = "suma";
inline constexpr const char* kHodnota = "hodnota";
inline constexpr const char* kPlusbank = "plusbank";

// The index on kZdroj: the order of the sum report.
inline constexpr const char* kIndex = "ZDROJ";
inline constexpr const char* kIndexFile = "zdroj.ndx";
}  // namespace counting_table

// The sources table: one record per coin source.
namespace sources_table {
inline constexpr const char* kFile = "zdroj.dbf";

inline constexpr const char* kTyp = "TYP";              // the source's name
inline constexpr const char* kUmistneni = "UMISTNENI";  // where it stands
inline constexpr const char* kZnacka = "ZNACKA";        // its type or brand
inline constexpr const char* kPozmanka = "POZMANKA";    // the remark
inline constexpr const char* kRezervach1 = "REZERVACH1";
inline constexpr const char* kRezervach2 = "REZERVACH2";
inline constexpr const char* kRezervafl = "REZERVAFL";
inline constexpr const char* kRezervalog = "REZERVALOG";

// The index on kTyp: the table's order.
inline constexpr const char* kIndex = "TYP";
inline constexpr const char* kIndexFile = "typ.ndx";
}  // namespace sources_table

// The workers table: one record per worker.
namespace workers_table {
inline constexpr const char* kFile = "makac.dbf";

inline constexpr const char* kJmeno = "JMENO";      // the name
inline constexpr const char* kHeslo = "HESLO";      // the password
inline constexpr const char* kSpravce = "SPRAVCE";  // may finish count sheets
inline constexpr const char* kRezervach = "REZERVACH";
inline constexpr const char* kRezervafl = "REZERVAFL";
inline constexpr const char* kRezervalog = "REZERVALOG";

// The index on kJmeno: the table's order.
inline constexpr const char* kIndex = "JMENO";
inline constexpr const char* kIndexFile = "jmeno.ndx";
}  // namespace workers_table

}  // namespace zoren::records
