#pragma once
// Saving and discarding data sets, the record signature, and grid sorting.
#include <QString>

class ConjuntoDados;
class QObject;

// Posts a pending edit and applies the change log inside one transaction on the data set's
// connection. Returns false when nothing was written: a before-post check refused the record
// (it has shown its own warning), or the database refused the write — then the transaction
// is rolled back, the change log is kept so the user can try again, and the failure goes to
// the dated log under "DataModulo". Called inside a transaction already open on that
// connection (a GuardaTransacao), the writes join it and its owner commits or rolls back.
bool GravaAlteracoes(ConjuntoDados& dados);

// Cancels a pending edit or insert and discards the change log.
void CancelaAlteracoes(ConjuntoDados& dados);

// Closes every data set owned by the window (pending changes cancelled first).
void FechaDataSets(QObject* janela);

// Closes and reopens the back-office connection; any failure gives false.
bool TestaConexaoRetaguarda();

// Signature of the current record: 32 lower-case hex digits.
QString AssinaturaRegistro(const ConjuntoDados& dados);
// The text the signature is computed over (exposed for tests and verification).
QString TextoAssinaturaRegistro(const ConjuntoDados& dados);

// Sorts by the clicked field: first click ascending, second descending, third ascending.
void OrdenaGrid(ConjuntoDados& dados, const QString& campo, QString& campoLembrado);
