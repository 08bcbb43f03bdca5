/*
 * Gathers every subject's commands into one list, and writes a command's gathered result either as
 * text lines or as one compact JSON object.
 */
#include "Comando.h"

#include <QJsonDocument>

std::vector<std::unique_ptr<Comando>> ComandosDeComanda();
std::vector<std::unique_ptr<Comando>> ComandosDePedido();
std::vector<std::unique_ptr<Comando>> ComandosDeFechamento();
std::vector<std::unique_ptr<Comando>> ComandosDePromocoes();
std::vector<std::unique_ptr<Comando>> ComandosDeTef();
std::vector<std::unique_ptr<Comando>> ComandosDeCaixa();
std::vector<std::unique_ptr<Comando>> ComandosDeBilhetes();

std::vector<std::unique_ptr<Comando>> Comandos()
{
    // Each subject adds its own list here.
    std::vector<std::unique_ptr<Comando>> todos;
    // Each factory is called once and its commands are moved in, keeping the subject order and
    // each list's own order.
    for (auto lista : {ComandosDeComanda, ComandosDePedido, ComandosDeFechamento, ComandosDePromocoes, ComandosDeTef, ComandosDeCaixa, ComandosDeBilhetes})
        for (auto& c : lista())
            todos.push_back(std::move(c));
    return todos;
}

void Resultado::escreve(QTextStream& saida) const
{
    // Compact output puts the whole object on one line, ended by a newline.
    if (m_json)
        saida << QString::fromUtf8(QJsonDocument(m_objeto).toJson(QJsonDocument::Compact)) << '\n';
    else
        for (const QString& l : m_linhas)
            saida << l << '\n';
    saida.flush();
}
