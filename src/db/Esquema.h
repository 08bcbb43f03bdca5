#pragma once
// The installation schema: running scripts, the start-up upgrade, and new databases.
#include <QString>
#include <QStringList>

class ConexaoBD;

// Splits an isql-style script into statements, honouring "SET TERM" and "--" comments.
QStringList DivideScript(const QString& script);

// Brings the database to the current schema version. `pausaMs` is the pause after every
// statement slot (100 ms at start-up; the new-database tool passes 0). Returns false when
// the version could not be read: the caller stops its start-up silently.
bool AtualizaVersaoBanco(ConexaoBD& conexao, int pausaMs = 100);

// Indexes the product search sorts by (both ways) that are missing from PRODUTOS are
// created; nothing else is touched and the version stays as it is (the installation's other
// programs share the table). Returns how many were created; throws ErroBanco when one
// cannot be made (the search still works, sorting without it).
int GaranteIndicesBusca(ConexaoBD& conexao);

// The version stored in VERSAO, or -1 when it cannot be read.
int VersaoBanco(ConexaoBD& conexao);

// Creates an empty Firebird database (a path for the embedded engine, or host:path) with
// the installation's character set. Throws ErroBanco on failure.
void CriaBancoVazio(const QString& banco, const QString& usuario, const QString& senha);

// New database at the current version, with the demo data when asked.
// Throws ErroBanco on failure.
void CriaBancoInstalacao(const QString& banco, const QString& usuario, const QString& senha, bool demo);

// Runs every statement of a script; throws ErroBanco naming the failing statement.
void ExecutaScript(ConexaoBD& conexao, const QString& script);

// The character set of every database we create: one byte per character, shared by the
// installation's other programs, and holding every code 0..255 (scrambled passwords).
inline constexpr const char* CharsetInstalacao = "ISO8859_1";
