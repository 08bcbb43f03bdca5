#pragma once
// Modules that hold components of their own but run nothing at creation.
#include <QObject>
#include <QString>

// Fiscal-device and electronic-document components.
class TDmAcBr : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    QString sDLL;         // cryptographic library chosen in ConfigCx.ini
    int igPausaTEF = 1000;   // pause between steps of the card-payment exchange, ms
};

// Report queries.
class TDmRelatorios : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
};

extern TDmAcBr* DmAcBr;
extern TDmRelatorios* DmRelatorios;
