#pragma once
// Field definitions of a data set: the exact SQL type matters (the record signature and the
// client-side width both depend on it).
#include <QString>

enum class TipoCampo {
    Texto,        // VARCHAR
    TextoFixo,    // CHAR (trailing pad removed when read)
    Inteiro16,    // SMALLINT
    Inteiro32,    // INTEGER
    Inteiro64,    // BIGINT
    Real32,       // FLOAT
    Real64,       // DOUBLE PRECISION
    Numerico,     // NUMERIC/DECIMAL (BCD-like)
    Data,         // DATE
    Hora,         // TIME
    DataHora,     // TIMESTAMP
    Memo,         // BLOB SUB_TYPE TEXT
    Blob,         // other BLOB
    Booleano,
};

struct DefCampo {
    QString nome;
    TipoCampo tipo = TipoCampo::Texto;
    int tamanho = 0;          // characters, for text
    int escala = 0;
    bool obrigatorio = false;
    bool calculado = false;   // client-side only, never written
    bool chave = false;       // part of the provider's key
    QString formatoExibicao;  // Delphi-style display mask
    QString mascaraEdicao;
    QString rotulo;

    bool ehTexto() const { return tipo == TipoCampo::Texto || tipo == TipoCampo::TextoFixo || tipo == TipoCampo::Memo; }
    bool ehNumero() const
    {
        return tipo == TipoCampo::Inteiro16 || tipo == TipoCampo::Inteiro32 || tipo == TipoCampo::Inteiro64
            || tipo == TipoCampo::Real32 || tipo == TipoCampo::Real64 || tipo == TipoCampo::Numerico;
    }
    bool ehData() const { return tipo == TipoCampo::Data || tipo == TipoCampo::Hora || tipo == TipoCampo::DataHora; }
};
