#pragma once
// Storing the promotions of the service's answer: the answer is read token by token, in
// document order, and each promotion the answer creates is written whole once its reading is
// over (the next promotion, the announced end, or the end of the text). A failure (a text that
// is not JSON, a value of the wrong kind, an impossible date, nesting beyond reason) ends the
// reading: promotions finished before it stay stored, the one being read leaves nothing.
#include <QByteArray>
#include <QString>
#include <stdexcept>

class ConexaoBD;

class ErroPromocoes : public std::runtime_error {
public:
    explicit ErroPromocoes(const QString& m) : std::runtime_error(m.toStdString()) {}
};

struct ResultadoLeitura {
    int novas = 0;          // promotions created
    int atualizadas = 0;    // promotions already stored whose state was changed
    QString erro;           // why the reading stopped early; empty when it did not
};

// Deepest nesting of objects and arrays accepted in an answer.
constexpr int ProfundidadeMaximaPromocoes = 256;

// Stores the promotions of `json` with the state `situacao`, in one transaction on `dados`.
ResultadoLeitura GravaPromocoes(ConexaoBD& dados, const QByteArray& json, int situacao);
