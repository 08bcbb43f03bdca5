#include "Comando.h"

#include <QJsonDocument>

std::vector<std::unique_ptr<Comando>> ComandosDeComanda();
std::vector<std::unique_ptr<Comando>> ComandosDeTef();

std::vector<std::unique_ptr<Comando>> Comandos()
{
    // Each subject adds its own list here.
    auto c = ComandosDeComanda();
    for (auto& t : ComandosDeTef())
        c.push_back(std::move(t));
    return c;
}

void Resultado::escreve(QTextStream& saida) const
{
    if (m_json)
        saida << QString::fromUtf8(QJsonDocument(m_objeto).toJson(QJsonDocument::Compact)) << '\n';
    else
        for (const QString& l : m_linhas)
            saida << l << '\n';
    saida.flush();
}
