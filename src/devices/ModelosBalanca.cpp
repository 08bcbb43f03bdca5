/*
 * Holds the fixed table of scale models, indexed by the number stored for the station, and answers
 * from it the names and the protocol of an index. The table is built once, on first use, and both
 * lookups share it.
 */
#include "ModelosBalanca.h"

const QList<ModeloBalanca>& TabelaModelosBalanca()
{
    using P = ProtocoloBalanca;
    // Retail scales answer a request; the industrial indicators stream their weight.
    static const QList<ModeloBalanca> tabela{
        {QStringLiteral("Nenhuma"), P::Nenhum},
        {QStringLiteral("Filizola"), P::Pedido},
        {QStringLiteral("Toledo"), P::Pedido},
        {QStringLiteral("Toledo 2090"), P::Pedido},
        {QStringLiteral("Toledo 2180"), P::Pedido},
        {QStringLiteral("Urano"), P::Pedido},
        {QStringLiteral("Lucastec"), P::Pedido},
        {QStringLiteral("Magna"), P::Pedido},
        {QStringLiteral("Toledo 2090N"), P::Pedido},
        {QStringLiteral("Toledo BCS21"), P::Pedido},
        {QStringLiteral("Urano POP"), P::Pedido},
        {QStringLiteral("Líder"), P::Pedido},
        {QStringLiteral("Rinnert"), P::Pedido},
        {QStringLiteral("Muller"), P::Pedido},
        {QStringLiteral("Saturno"), P::Pedido},
        {QStringLiteral("AFTS"), P::Pedido},
        {QStringLiteral("Genérica"), P::Pedido},
        {QStringLiteral("Libratek"), P::Pedido},
        {QStringLiteral("Micheletti"), P::Pedido},
        {QStringLiteral("Alfa"), P::Pedido},
        {QStringLiteral("Toledo 9091/8530/8540"), P::Continuo},
        {QStringLiteral("Weightech WT1000"), P::Pedido},
        {QStringLiteral("Marel CG62XL"), P::Pedido},
        {QStringLiteral("Weightech WT3000"), P::Pedido},
        {QStringLiteral("Ramuza"), P::Pedido},
        {QStringLiteral("Toledo Prix 3"), P::Pedido},
        {QStringLiteral("Toledo Prix 4"), P::Pedido},
        {QStringLiteral("Toledo Prix 5"), P::Pedido},
        {QStringLiteral("Filizola BP15"), P::Pedido},
        {QStringLiteral("Filizola CS15"), P::Pedido},
        {QStringLiteral("Elgin DP"), P::Pedido},
        {QStringLiteral("Elgin SA110"), P::Pedido},
        {QStringLiteral("Prix Fit"), P::Pedido},
        {QStringLiteral("Balmak"), P::Pedido},
        {QStringLiteral("Welmy"), P::Pedido},
        {QStringLiteral("Digitron"), P::Pedido},
        {QStringLiteral("Jundiaí"), P::Pedido},
    };
    return tabela;
}

QStringList ModelosBalanca()
{
    // Names come in table order, so a name's position in this list is the index to store.
    QStringList nomes;
    for (const ModeloBalanca& m : TabelaModelosBalanca())
        nomes << m.nome;
    return nomes;
}

ProtocoloBalanca ProtocoloDoModelo(int modelo)
{
    const auto& tabela = TabelaModelosBalanca();
    // Anything outside 1 to 36 gives Nenhum without reading an entry: 20 gives Continuo, while 37
    // or -1 give Nenhum.
    if (modelo <= 0 || modelo >= tabela.size())
        return ProtocoloBalanca::Nenhum;
    return tabela.at(modelo).protocolo;
}
