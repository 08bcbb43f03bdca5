#pragma once
// The record signature stored in the MD5REGISTRO columns, shared with the other programs of
// the installation: the same texts must give the same 32 hexadecimal digits everywhere.
#include <QDateTime>
#include <QString>

// Digest of `texto` as 32 lower-case hex digits. MD5 (RFC 1321), but over the byte selection
// and padding that the installation's signatures were first written with: n bytes of the
// UTF-16LE text for n characters, blocks after the first taken at twice their offset, and a
// second padding block read from past the padding constant when n mod 64 >= 56.
QString AssinaturaTexto(const QString& texto);

// How one value of a record is written into the signed text.
// Date/time: short date, a space, long time; the time is left out at exactly midnight.
// An invalid value stands for a null date, which is day zero.
QString TextoAssinaturaData(const QDateTime& valor);
// General format, up to 15 significant digits, regional decimal separator, no thousands
// separator; scientific ("1E20", "1,5E-7") past 15 integer digits or below 0.0001.
QString TextoAssinaturaReal(double valor);
