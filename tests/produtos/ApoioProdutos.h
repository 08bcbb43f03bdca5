#pragma once
// A station for the product tests: a scratch program folder, a copy of the demo installation
// with a few products of our own added (references in mixed case, a composite product, an
// inactive one, one in a group closed for sale, one with a quote in its name and no stock, one
// with a 90-character name), the main connection and the product module over it.
#include "Ambiente.h"
#include "BancoTeste.h"
#include "Esquema.h"
#include "Globais.h"
#include "TDmProduto.h"
#include "TFuncoesPAF.h"
#include "uLibrary.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace apoioprod {

// The 90-character name of product 907.
inline QString Descricao90()
{
    const QString d = QStringLiteral("PRATO DO CHEF C/ ARROZ, FEIJÃO, SALADA, FAROFA E MOLHO DA CASA SERVIDO NA PANELA DE BARRO");
    return d.leftJustified(90, u'.', true);
}

struct Extra {
    int id;
    QString descricao;
    QString referencia;
    int grupo;
    int tipoprod;
    QString ativo;
    double preco;
    bool comEstoque;
};

inline QList<Extra> Extras()
{
    return {
        {901, QStringLiteral("TESTE REFERENCIA UM"), QStringLiteral("xAbY-1"), 1, 0, QStringLiteral("T"), 9.9, true},
        {902, QStringLiteral("TESTE REFERENCIA DOIS"), QStringLiteral("ZZAB"), 1, 1, QStringLiteral("T"), 10.0, true},
        {903, QStringLiteral("TESTE REFERENCIA TRES"), QStringLiteral("A-B"), 1, 0, QStringLiteral("T"), 100.5, true},
        {904, QStringLiteral("TESTE INATIVO"), QStringLiteral("AB-INATIVO"), 1, 0, QStringLiteral("F"), 5.0, true},
        {905, QStringLiteral("TESTE GRUPO FECHADO"), QStringLiteral("905"), 6, 0, QStringLiteral("T"), 7.0, true},
        {906, QStringLiteral("COPO D'ÁGUA"), QStringLiteral("906"), 4, 0, QStringLiteral("T"), 2.0, false},
        {907, Descricao90(), QStringLiteral("907"), 1, 0, QStringLiteral("T"), 99.0, true},
    };
}

// The demo installation plus the products above, made once per test executable.
inline QString modelo()
{
    static QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("produtos.fdb"));
    if (QFile::exists(arquivo))
        return arquivo;
    if (!QFile::copy(BancoTeste::demo(), arquivo))
        throw ErroBanco(QStringLiteral("Não foi possível copiar o banco de demonstração"));
    auto c = BancoTeste::conecta(arquivo);
    c->executa(QStringLiteral("insert into grupo (id, descricao, ativo, ativo_venda) values (6, 'FORA DE VENDA', 'T', 'F')"));
    int estoque = 100;
    for (const Extra& e : Extras()) {
        c->executa(QStringLiteral(
                       "insert into produtos (id, descricao, referencia, ean13, grupo, unidade, clasificacao_fiscal, "
                       "preco_compra, preco_venda, tipoprod, ativo, codigo_ncm, edita_desc_ped, ippt, iat, aliquota_icms, "
                       "bens_consumo, prod_componente, produto_pai) "
                       "values (:id, :descricao, :referencia, :ean, :grupo, 'UN', 1, 1, :preco, :tipo, :ativo, '21069090', "
                       "'F', 'T', 'T', 18, 'N', 'N', 'F')"),
                   {{QStringLiteral("id"), e.id},
                    {QStringLiteral("descricao"), e.descricao},
                    {QStringLiteral("referencia"), e.referencia},
                    {QStringLiteral("ean"), ZerosEsquerda(QString::number(e.id), 13)},
                    {QStringLiteral("grupo"), e.grupo},
                    {QStringLiteral("preco"), e.preco},
                    {QStringLiteral("tipo"), e.tipoprod},
                    {QStringLiteral("ativo"), e.ativo}});
        if (e.comEstoque)
            c->executa(QStringLiteral("insert into estoque (id, idempresa, idproduto, quantidade) values (:id, 1, :p, 3)"),
                       {{QStringLiteral("id"), ++estoque}, {QStringLiteral("p"), e.id}});
    }
    // Another company's stock never doubles a product in the list of the current one.
    c->executa(QStringLiteral("insert into estoque (id, idempresa, idproduto, quantidade) values (200, 2, 901, 50)"));
    c->executaDireto(QStringLiteral("set generator produtos_id to 907"));
    c->executaDireto(QStringLiteral("set generator grupo_id to 6"));
    c->executaDireto(QStringLiteral("set generator estoque_id to 200"));
    c->fecha();
    return arquivo;
}

// One station per test case.
class Estacao {
public:
    QTemporaryDir pasta;
    QString banco;
    std::unique_ptr<ConexaoBD> dados;
    std::unique_ptr<TDmProduto> produto;

    Estacao()
    {
        DefinePastaPrograma(pasta.path());
        DefinePastaLogDatado(pasta.filePath(QStringLiteral("log")));
        ExibeMensagens = false;
        banco = BancoTeste::copia(modelo(), pasta.path());
        dados = BancoTeste::conecta(banco);
        gConexaoDados = gConexaoRetaguarda = dados.get();
        IDEmpresaAtual = 1;
        TFuncoesPAF::CrieInstancia()->gDecimais = 2;
        produto = std::make_unique<TDmProduto>();
    }
    ~Estacao()
    {
        produto.reset();
        TFuncoesPAF::DestruaInstancia();
        gConexaoDados = gConexaoRetaguarda = nullptr;
        IDEmpresaAtual = 0;
        dados.reset();
        DefinePastaLogDatado(QString());
        DefinePastaPrograma(QString());
    }

    // A connection of its own, as another program of the installation would read the tables.
    std::unique_ptr<ConexaoBD> outra() const { return BancoTeste::conecta(banco); }
    QVariant valor(const QString& sql, const QVariantMap& parametros = {}) const
    {
        return outra()->valor(sql, parametros);
    }
};

// The offscreen screen as a 1024 by 768 tablet. Call before the application object exists.
inline void telaDeTablet()
{
    static QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("tela.json"));
    QFile f(arquivo);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(R"({"screens":[{"name":"tablet","x":0,"y":0,"width":1024,"height":768,)"
                R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
        f.close();
    }
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + arquivo.toLocal8Bit());
}

} // namespace apoioprod
