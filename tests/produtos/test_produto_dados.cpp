// The product module on a real embedded database: the look-ups the registration dialog uses,
// the links between its data sets, and the back office's posting rules for new products.
#include "ApoioProdutos.h"
#include "Dialogos.h"
#include "Gravacao.h"

#include <QtTest>

using apoioprod::Estacao;

// Each test gets a fresh station, so it works on its own copy of the model database with the
// generators at 907 (products), 6 (groups) and 200 (stock), and a scripted dialog recorder whose
// records show which messages a posting raised.
class TestProdutoDados : public QObject {
    Q_OBJECT
    std::unique_ptr<Estacao> m_est;
    // Created after the station and reset before it, in the reverse order of init.
    std::unique_ptr<DialogosRoteirizados> m_caixas;

    TDmProduto& dm() { return *m_est->produto; }

    // A new product with the columns the table requires, ready to post.
    void novoProduto(const QString& descricao)
    {
        ConjuntoDados& p = *dm().CdsProdutos;
        // Loading an ID that matches no row leaves the product set empty, as porIdentificador
        // checks, before the insert starts a new row.
        dm().Dados_ProdutoID(0);
        p.insere();
        p.defineValor(QStringLiteral("DESCRICAO"), descricao);
        p.defineValor(QStringLiteral("CODIGO_NCM"), QStringLiteral("21069090"));
        p.defineValor(QStringLiteral("BENS_CONSUMO"), QStringLiteral("N"));
        p.defineValor(QStringLiteral("PROD_COMPONENTE"), QStringLiteral("N"));
        p.defineValor(QStringLiteral("PRODUTO_PAI"), QStringLiteral("F"));
    }

private slots:
    void init()
    {
        m_est = std::make_unique<Estacao>();
        m_caixas = std::make_unique<DialogosRoteirizados>();
    }
    // The recorder goes first, then the station, which closes the module and connection and clears
    // the globals.
    void cleanup()
    {
        m_caixas.reset();
        m_est.reset();
    }

    // ---- look-ups -------------------------------------------------------------------------

    void porCodigo_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<bool>("porReferencia");
        QTest::addColumn<int>("esperado");   // 0: not found
        // Without the reference flag the code is matched against EAN13: the code built from the
        // ID, zero-padded to 13 digits (109 becomes 0000000000109), or a manufacturer's code; the
        // bare ID 109 does not match.
        QTest::newRow("EAN13 do código") << "0000000000109" << false << 109;
        QTest::newRow("EAN13 do fabricante") << "7898357001015" << false << 345;
        QTest::newRow("código sem zeros não é o EAN13") << "109" << false << 0;
        // Inactive products are never found by code, whether by EAN13 or by reference.
        QTest::newRow("inativo pelo EAN13") << "0000000000505" << false << 0;
        QTest::newRow("referência") << "345" << true << 345;
        // Reference matching is exact and case-sensitive: "XABY-1" misses product 901, stored as
        // "xAbY-1", and an EAN13 given as a reference finds nothing.
        QTest::newRow("referência exata, sem caixa") << "XABY-1" << true << 0;
        QTest::newRow("referência em caixa mista") << "xAbY-1" << true << 901;
        QTest::newRow("inativo pela referência") << "AB-INATIVO" << true << 0;
        QTest::newRow("EAN13 não é referência") << "7898357001015" << true << 0;
        // Codes longer than the column give "not found" rather than an error.
        QTest::newRow("mais longo que a coluna") << "78983570010150" << false << 0;
        QTest::newRow("referência mais longa que a coluna") << "345678901234567890123" << true << 0;
        QTest::newRow("aspas e SQL são só texto") << "' or '1'='1" << false << 0;
    }
    void porCodigo()
    {
        QFETCH(QString, codigo);
        QFETCH(bool, porReferencia);
        QFETCH(int, esperado);
        // The return value tells whether a row was found, and when one is, the set holds just that
        // row.
        QCOMPARE(dm().Dados_Produto(codigo, porReferencia), esperado != 0);
        ConjuntoDados& p = *dm().CdsProdutos;
        QCOMPARE(p.quantidade(), esperado ? 1 : 0);
        if (esperado)
            QCOMPARE(p.inteiro(QStringLiteral("ID")), esperado);
        // The code travels as a parameter, never inside the statement.
        QVERIFY(!p.sql().contains(codigo));
    }

    void porIdentificador_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("achado");
        QTest::newRow("ativo") << 123 << true;
        // Unlike the search by code, the search by ID also returns inactive products.
        QTest::newRow("inativo também") << 505 << true;
        QTest::newRow("inexistente") << 999999 << false;
    }
    void porIdentificador()
    {
        QFETCH(int, id);
        QFETCH(bool, achado);
        QCOMPARE(dm().Dados_ProdutoID(id), achado);
        if (achado)
            QCOMPARE(dm().CdsProdutos->inteiro(QStringLiteral("ID")), id);
        else
            QVERIFY(dm().CdsProdutos->vazio());
    }

    // Moving to a product loads its stock in the current company, and only there.
    void estoqueDoProdutoAtual()
    {
        // In the demo, product 345 has a single stock row, in company 1, holding 96.
        QVERIFY(dm().Dados_ProdutoID(345));
        ConjuntoDados& e = *dm().CdsEstoque;
        QCOMPARE(e.quantidade(), 1);
        QCOMPARE(e.real(QStringLiteral("QUANTIDADE")), 96.0);
        QCOMPARE(e.inteiro(QStringLiteral("IDEMPRESA")), 1);

        // Product 901 has 3 in company 1 and 50 in company 2, yet only the current company's row
        // is loaded.
        QVERIFY(dm().Dados_Produto(QStringLiteral("xAbY-1"), true));   // 901: stock in companies 1 and 2
        QCOMPARE(e.quantidade(), 1);
        QCOMPARE(e.real(QStringLiteral("QUANTIDADE")), 3.0);

        // After switching the global company to 2, reloading 901 shows its row of 50, and 345,
        // stocked only in company 1, shows none.
        IDEmpresaAtual = 2;
        QVERIFY(dm().Dados_ProdutoID(901));
        QCOMPARE(e.real(QStringLiteral("QUANTIDADE")), 50.0);
        QVERIFY(dm().Dados_ProdutoID(345));
        QVERIFY(e.vazio());

        // No product, no stock.
        QVERIFY(!dm().Dados_ProdutoID(0));
        // With no product the stock set is still open, just empty.
        QVERIFY(e.ativo());
        QVERIFY(e.vazio());
    }

    // Groups by description; moving to a group loads its sub-groups.
    void gruposESubgrupos()
    {
        QVERIFY(dm().Dados_Grupo());
        ConjuntoDados& g = *dm().CdsGrupo;
        QStringList nomes;
        // Collects the descriptions in the order the data set returns them, to compare them with a
        // sorted copy.
        for (g.primeiro(); !g.fim(); g.proximo())
            nomes << g.texto(QStringLiteral("DESCRICAO"));
        QStringList ordenados = nomes;
        std::sort(ordenados.begin(), ordenados.end());
        QCOMPARE(nomes, ordenados);
        // Five groups of the demo plus group 6, added by the model database.
        QCOMPARE(nomes.size(), 6);

        // Moving the group cursor reloads the sub-group set: group 4 has five sub-groups, all
        // pointing back to it, and group 1 has none.
        QVERIFY(g.localiza(QStringLiteral("ID"), 4));   // drinks
        ConjuntoDados& s = *dm().CdsSubGrupo;
        QCOMPARE(s.quantidade(), 5);
        for (s.primeiro(); !s.fim(); s.proximo())
            QCOMPARE(s.inteiro(QStringLiteral("IDGRUPO")), 4);
        QVERIFY(g.localiza(QStringLiteral("ID"), 1));
        QVERIFY(s.vazio());
        // Dados_SubGrupo reports whether anything was found: 99 gives false, 4 gives true.
        QVERIFY(!dm().Dados_SubGrupo(99));
        QVERIFY(dm().Dados_SubGrupo(4));
    }

    // ---- posting rules ---------------------------------------------------------------------

    // A new product draws its ID and takes the defaults; saved, it gets its EAN13 from the ID,
    // its price from cost and margin, and a signature that matches the row as stored.
    void novoProdutoGravado()
    {
        // configPreco replaces the module's price settings: the first value becomes the new
        // product's MARGEM_LUCRO (60, checked below), the second is the price type, and type 0
        // adds the margin to the cost.
        dm().configPreco = [] { return TDmProduto::ConfigPreco{60.0, 0}; };
        novoProduto(QStringLiteral("PÃO NA CHAPA"));
        ConjuntoDados& p = *dm().CdsProdutos;
        QCOMPARE(p.inteiro(QStringLiteral("ID")), 908);   // the generator stood at 907
        const QVariantMap padroes{{QStringLiteral("ATIVO"), QStringLiteral("T")},
                                  {QStringLiteral("CONTROLAR_ESTOQUE"), QStringLiteral("S")},
                                  {QStringLiteral("IPPT"), QStringLiteral("T")},
                                  {QStringLiteral("IAT"), QStringLiteral("T")},
                                  {QStringLiteral("EDITA_DESC_PED"), QStringLiteral("F")},
                                  {QStringLiteral("QUANT_CAIXA"), 1.0},
                                  {QStringLiteral("MARGEM_LUCRO"), 60.0}};
        for (auto it = padroes.cbegin(); it != padroes.cend(); ++it)
            QVERIFY2(p.valor(it.key()) == it.value(), qPrintable(it.key()));
        // These numeric columns start at zero, not null.
        for (const char* zero : {"PERC_DESC", "PERC_COM", "PRECO_COMPRA", "PRECO_VENDA", "ESTOQUE", "ALIQUOTA_ICMS",
                                 "ALIQUOTA_IPI", "TIPOPROD", "TIPO_PRODUTO"}) {
            QVERIFY2(!p.ehNulo(QLatin1String(zero)), zero);
            QVERIFY2(p.real(QLatin1String(zero)) == 0, zero);
        }
        // EAN13 stays null until the row is posted.
        QVERIFY(p.ehNulo(QStringLiteral("EAN13")));

        p.defineValor(QStringLiteral("PRECO_COMPRA"), 4.5);
        // Posting fills in the price and the code: type 0 with cost 4.5 and margin 60 gives 4.5 ×
        // 1.6 = 7.2, and ID 908 becomes 0000000000908.
        QVERIFY(GravaAlteracoes(p));
        // A successful posting shows no dialog.
        QVERIFY(m_caixas->registros().empty());

        // Reads through a second connection, so the values are those stored in the table, not the
        // module's copy.
        auto c = m_est->outra();
        QSqlQuery& q = c->executa(QStringLiteral("select ean13, preco_venda, md5registro from produtos where id = 908"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("0000000000908"));
        QCOMPARE(q.value(1).toDouble(), 7.2);
        const QString md5 = q.value(2).toString();
        q.finish();
        // The signature is 32 characters long, the length of an MD5 in hex.
        QCOMPARE(md5.size(), 32);
        QVERIFY(dm().Dados_ProdutoID(908));
        // The signature recomputed from the reloaded row must equal the stored one.
        QCOMPARE(AssinaturaRegistro(p), md5);

        // An edit is signed again.
        p.edita();
        p.defineValor(QStringLiteral("DESCRICAO"), QStringLiteral("PÃO NA CHAPA C/ MANTEIGA"));
        QVERIFY(GravaAlteracoes(p));
        const QString md5Novo = m_est->valor(QStringLiteral("select md5registro from produtos where id = 908")).toString();
        QVERIFY(md5Novo != md5);
        QVERIFY(dm().Dados_ProdutoID(908));
        QCOMPARE(AssinaturaRegistro(p), md5Novo);
    }

    void precoDeVenda_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("decimais");
        QTest::addColumn<double>("compra");
        QTest::addColumn<double>("margem");
        QTest::addColumn<double>("informado");
        QTest::addColumn<double>("esperado");
        // Type 0 adds the margin: 10 × 1.60 = 16. Type 1 divides by what is left: 10 / (1 − 0.60)
        // = 25, and 10 / 0.70 = 14.2857… becomes 14.29 with two decimals or 14.286 with three. The
        // menu row gives 21.40 × 1.6367 = 35.02538, so 35.03.
        QTest::newRow("tipo 0 acrescenta a margem") << 0 << 2 << 10.0 << 60.0 << 0.0 << 16.0;
        QTest::newRow("tipo 1 divide pelo que resta") << 1 << 2 << 10.0 << 60.0 << 0.0 << 25.0;
        QTest::newRow("arredonda às decimais da estação") << 1 << 2 << 10.0 << 30.0 << 0.0 << 14.29;
        QTest::newRow("três decimais") << 1 << 3 << 10.0 << 30.0 << 0.0 << 14.286;
        QTest::newRow("tipo 0 do cardápio") << 0 << 2 << 21.40 << 63.67 << 0.0 << 35.03;
        // Any other type gives zero, and a sale price already filled in is kept as it is.
        QTest::newRow("outro tipo dá zero") << 2 << 2 << 10.0 << 60.0 << 0.0 << 0.0;
        QTest::newRow("preço informado fica") << 0 << 2 << 10.0 << 60.0 << 12.5 << 12.5;
        // With no cost, type 1 with a margin of 100 posts and gives 0, while margemDeCemPorCento
        // shows the same margin refused when the cost is 10.
        QTest::newRow("sem custo, tipo 1, margem 100") << 1 << 2 << 0.0 << 100.0 << 0.0 << 0.0;
    }
    void precoDeVenda()
    {
        QFETCH(int, tipo);
        QFETCH(int, decimais);
        QFETCH(double, compra);
        QFETCH(double, margem);
        QFETCH(double, informado);
        QFETCH(double, esperado);
        dm().configPreco = [tipo] { return TDmProduto::ConfigPreco{0.0, tipo}; };
        // The rounding follows the decimals of the PAF instance, which the station set to 2.
        TFuncoesPAF::Instancia()->gDecimais = decimais;
        QVERIFY(dm().Dados_ProdutoID(109));
        ConjuntoDados& p = *dm().CdsProdutos;
        p.edita();
        p.defineValor(QStringLiteral("PRECO_COMPRA"), compra);
        p.defineValor(QStringLiteral("MARGEM_LUCRO"), margem);
        // A sale price of zero asks the posting to compute it; any other value is stored
        // unchanged.
        p.defineValor(QStringLiteral("PRECO_VENDA"), informado);
        QVERIFY(GravaAlteracoes(p));
        QCOMPARE(m_est->valor(QStringLiteral("select preco_venda from produtos where id = 109")).toDouble(), esperado);
        // The code it already had stays.
        QCOMPARE(m_est->valor(QStringLiteral("select ean13 from produtos where id = 109")).toString(),
                 QStringLiteral("0000000000109"));
    }

    // Under type 1 a margin of 100% leaves nothing to divide by: the user is told, the record
    // stays in edit and nothing is written.
    void margemDeCemPorCento_data()
    {
        QTest::addColumn<double>("margem");
        QTest::newRow("100") << 100.0;
        QTest::newRow("120") << 120.0;
    }
    void margemDeCemPorCento()
    {
        QFETCH(double, margem);
        dm().configPreco = [] { return TDmProduto::ConfigPreco{0.0, 1}; };
        QVERIFY(dm().Dados_ProdutoID(123));
        ConjuntoDados& p = *dm().CdsProdutos;
        p.edita();
        p.defineValor(QStringLiteral("PRECO_COMPRA"), 10.0);
        p.defineValor(QStringLiteral("MARGEM_LUCRO"), margem);
        p.defineValor(QStringLiteral("PRECO_VENDA"), 0.0);
        // The posting returns false and leaves the record in edit, so the same record can be fixed
        // and posted again.
        QVERIFY(!GravaAlteracoes(p));
        QCOMPARE(m_caixas->registros().size(), size_t(1));
        QCOMPARE(m_caixas->ultimo()->icone, IconeDialogo::Aviso);
        QVERIFY(m_caixas->ultimo()->texto.contains(QStringLiteral("100%")));
        QCOMPARE(p.estado(), ConjuntoDados::Estado::Edicao);
        // The stored price is still the demo's 39.9.
        QCOMPARE(m_est->valor(QStringLiteral("select preco_venda from produtos where id = 123")).toDouble(), 39.9);

        // Corrected, it goes through.
        p.defineValor(QStringLiteral("MARGEM_LUCRO"), 50.0);
        // Type 1 with cost 10 and margin 50 gives 10 / (1 − 0.50) = 20.
        QVERIFY(GravaAlteracoes(p));
        QCOMPARE(m_est->valor(QStringLiteral("select preco_venda from produtos where id = 123")).toDouble(), 20.0);
    }

    void codigoDeBarras_data()
    {
        QTest::addColumn<QVariant>("informado");
        QTest::addColumn<QString>("gravado");
        // Null, empty and blank codes all count as no code and get the one built from the ID,
        // which is 908 because every test starts with the generator at 907.
        QTest::newRow("nulo") << QVariant() << "0000000000908";
        QTest::newRow("vazio") << QVariant(QString()) << "0000000000908";
        QTest::newRow("espaços") << QVariant(QStringLiteral("   ")) << "0000000000908";
        // A code of the manufacturer is stored as given.
        QTest::newRow("do fabricante fica") << QVariant(QStringLiteral("7891234567895")) << "7891234567895";
    }
    void codigoDeBarras()
    {
        QFETCH(QVariant, informado);
        QFETCH(QString, gravado);
        novoProduto(QStringLiteral("TORRADA"));
        dm().CdsProdutos->defineValor(QStringLiteral("EAN13"), informado);
        QVERIFY(GravaAlteracoes(*dm().CdsProdutos));
        QCOMPARE(m_est->valor(QStringLiteral("select ean13 from produtos where id = 908")).toString(), gravado);
        // The stored code finds it.
        QVERIFY(dm().Dados_Produto(gravado, false));
        QCOMPARE(dm().CdsProdutos->inteiro(QStringLiteral("ID")), 908);
    }

    // New rows of the other tables: identifiers from their generators and their defaults.
    void padroesDasOutrasTabelas()
    {
        QVERIFY(dm().Dados_Grupo());
        ConjuntoDados& g = *dm().CdsGrupo;
        g.insere();
        // The group generator was set to 6, so the next group is 7.
        QCOMPARE(g.inteiro(QStringLiteral("ID")), 7);
        QCOMPARE(g.texto(QStringLiteral("ATIVO")), QStringLiteral("T"));
        QCOMPARE(g.texto(QStringLiteral("ATIVO_VENDA")), QStringLiteral("T"));
        // The inserts here are cancelled, so no group or sub-group is written.
        g.cancela();

        QVERIFY(g.localiza(QStringLiteral("ID"), 4));
        ConjuntoDados& s = *dm().CdsSubGrupo;
        s.insere();
        // The sub-group draws 6 from its generator and takes IDGRUPO from the current group, 4.
        QCOMPARE(s.inteiro(QStringLiteral("ID")), 6);
        QCOMPARE(s.inteiro(QStringLiteral("IDGRUPO")), 4);
        QCOMPARE(s.texto(QStringLiteral("ATIVO")), QStringLiteral("T"));
        s.cancela();

        // Company 3 has no stock for product 109, so the new row takes company 3 from the global
        // and ID 201 from the stock generator, which was set to 200.
        IDEmpresaAtual = 3;
        QVERIFY(!dm().Dados_Estoque(109, 3));
        ConjuntoDados& e = *dm().CdsEstoque;
        e.insere();
        QCOMPARE(e.inteiro(QStringLiteral("ID")), 201);
        QCOMPARE(e.inteiro(QStringLiteral("IDEMPRESA")), 3);
        e.defineValor(QStringLiteral("IDPRODUTO"), 109);
        e.defineValor(QStringLiteral("QUANTIDADE"), 12.5);
        QVERIFY(GravaAlteracoes(e));
        // Stock rows are signed too.
        QVERIFY(dm().Dados_Estoque(109, 3));
        // Reloaded after posting, the stored signature equals the one computed from the row.
        QCOMPARE(e.texto(QStringLiteral("MD5REGISTRO")), AssinaturaRegistro(e));
        QCOMPARE(e.texto(QStringLiteral("MD5REGISTRO")).size(), 32);

        ConjuntoDados& c = *dm().CdsProdutoClassificacao;
        // This set is opened directly rather than through a Dados_ call.
        c.abre();
        c.insere();
        QCOMPARE(c.inteiro(QStringLiteral("ID")), 7);   // after the six classifications of the demo
        // The rates start at zero, not null.
        for (const char* taxa : {"ALIQUOTA", "REDUCAO", "ALIQUOTA_EFETIVA"}) {
            QVERIFY2(!c.ehNulo(QLatin1String(taxa)), taxa);
            QVERIFY2(c.real(QLatin1String(taxa)) == 0, taxa);
        }
    }
};

QTEST_MAIN(TestProdutoDados)
#include "test_produto_dados.moc"
