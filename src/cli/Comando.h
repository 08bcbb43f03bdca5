#pragma once
// One command of `caixa`: its words on the command line, its arguments and what it does with
// the logged-in session. Output goes through Saida (text or JSON); refusals are thrown as
// Recusa with the system's own message.
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <memory>
#include <stdexcept>
#include <vector>

struct Sessao;

// Exit status of the program.
enum class Saida { Feito = 0, Recusado = 1, Uso = 2, Banco = 3 };

// A rule said no: the message goes to standard error, exit status 1.
class Recusa : public std::runtime_error {
public:
    explicit Recusa(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}
    QString mensagem() const { return QString::fromStdString(what()); }
};

// Wrong words or arguments: exit status 2.
class ErroUso : public std::runtime_error {
public:
    explicit ErroUso(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}
    QString mensagem() const { return QString::fromStdString(what()); }
};

// Where a command writes its result: plain lines, or one JSON object at the end.
class Resultado {
public:
    explicit Resultado(bool json) : m_json(json) {}
    bool json() const { return m_json; }
    void linha(const QString& texto) { m_linhas << texto; }
    QJsonObject& objeto() { return m_objeto; }
    // Writes what was gathered to `saida`.
    void escreve(QTextStream& saida) const;

private:
    bool m_json;
    QStringList m_linhas;
    QJsonObject m_objeto;
};

class Comando {
public:
    virtual ~Comando() = default;
    // The words that name the command ("comanda", "itens").
    virtual QStringList palavras() const = 0;
    // The arguments after the words, for the usage text ("NUMERO ITEM").
    virtual QString argumentos() const = 0;
    virtual QString descricao() const = 0;
    // Runs with the arguments after the words. Throws Recusa, ErroUso or ErroBanco.
    virtual void executa(Sessao& sessao, const QStringList& argumentos, Resultado& resultado) = 0;
};

// Every command the program knows.
std::vector<std::unique_ptr<Comando>> Comandos();
