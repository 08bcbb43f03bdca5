// The tab data sets and the statements on the tab tables, against the demo installation.
#include "ApoioMesas.h"
#include "Ambiente.h"
#include "DadosMesas.h"
#include "GravacaoItem.h"
#include "Globais.h"
#include "Gravacao.h"
#include "ModeloDados.h"
#include "uLibrary.h"

#include <QtTest>

using apoio::Item;

// Every test function runs on a fresh copy of the demo database. m_dados and m_ret feed the data
// module as its data and back-office connections. m_outra sets up the tables and checks them from
// outside the module, so what it reads bypasses the module's data sets.
class TestDadosMesas : public QObject {
    Q_OBJECT
    QTemporaryDir m_pasta;
    QString m_arquivo;
    std::unique_ptr<ConexaoBD> m_dados, m_ret, m_outra;
    std::unique_ptr<QObject> m_dono;
    std::unique_ptr<DadosMesas> m_dm;
    QVector<apoio::Produto> m_prod;

    // Builds an item from product i of the list read in init(), at that product's price; cancelado
    // defaults to "N".
    Item item(int i, double quant, const QString& cancelado = QStringLiteral("N"))
    {
        return {m_prod[i].id, quant, m_prod[i].preco, cancelado, m_prod[i].descricao};
    }

private slots:
    // QtTest runs this before every test function. The program folder is set before the demo is
    // copied into it, and DmMesas is set only after the module has its formats.
    void init()
    {
        DefinePastaPrograma(m_pasta.path());
        // A null date-time undoes any clock a previous test fixed with DefineAgora.
        DefineAgora(QDateTime());
        m_arquivo = BancoTeste::copiaDemo(m_pasta.path());
        m_dados = BancoTeste::conecta(m_arquivo);
        m_ret = BancoTeste::conecta(m_arquivo);
        m_outra = BancoTeste::conecta(m_arquivo);
        gConexaoDados = m_dados.get();
        gConexaoRetaguarda = m_ret.get();
        m_dono = std::make_unique<QObject>();
        m_dm = std::make_unique<DadosMesas>(m_dados.get(), m_ret.get(), m_dono.get());
        m_dm->AplicaFormatos(QStringLiteral("###,###,###,##0.00"));
        DmMesas = m_dm.get();
        m_prod = apoio::produtos(*m_outra);
        // Tests use products up to index 4 (item(4, 7)), so at least five are needed.
        QVERIFY(m_prod.size() >= 5);
    }
    // Tear-down runs in the reverse order of init(): the data module and its parent go first, and
    // the globals are cleared before the connections they point to are released.
    void cleanup()
    {
        m_dm.reset();
        m_dono.reset();
        gConexaoDados = gConexaoRetaguarda = nullptr;
        m_outra.reset();
        m_ret.reset();
        m_dados.reset();
        DefineAgora(QDateTime());
    }

    // A tab and an item opened through the data sets get their identifiers and defaults and
    // reach the tables through the save routine.
    void novosRegistros()
    {
        // A fixed clock, so the DATA and HORA defaults can be compared exactly.
        DefineAgora(QDateTime(QDate(2024, 3, 9), QTime(21, 47, 5)));
        QVERIFY(m_dm->Dados_Mesa());
        // The demo registers 200 tab numbers; the same count gives 201 in proximoNumeroMesa.
        QCOMPARE(m_dm->CdsMesas->quantidade(), 200);
        // The demo has no open tabs, so the open-tab read reports false.
        QVERIFY(!m_dm->Dados_MesasAbertas());
        // gen_id with a step of 0 reads the generator without advancing it, so the insert below
        // should draw the next value, this one.
        const int proximo = m_outra->valor(QStringLiteral("select gen_id(mesas_abertas_id, 0) from rdb$database")).toInt() + 1;

        ConjuntoDados& ab = *m_dm->CdsMesasAbertas;
        ab.insere();
        QCOMPARE(ab.inteiro(QStringLiteral("ID")), proximo);
        // DATA keeps only the day, at midnight, and HORA keeps only the time, on the base date
        // 1899-12-30.
        QCOMPARE(ab.dataHora(QStringLiteral("DATA")), QDateTime(QDate(2024, 3, 9), QTime(0, 0)));
        QCOMPARE(ab.dataHora(QStringLiteral("HORA")), QDateTime(QDate(1899, 12, 30), QTime(21, 47, 5)));
        QCOMPARE(ab.valor(QStringLiteral("STATUS")), QVariant(0));
        QCOMPARE(ab.valor(QStringLiteral("ID_VENDEDOR")), QVariant(0));
        ab.defineValor(QStringLiteral("ID_MESA"), apoio::idDoNumero(*m_outra, QStringLiteral("7")));
        ab.defineValor(QStringLiteral("NUMERO_MESA"), QStringLiteral("7"));
        QVERIFY(GravaAlteracoes(ab));

        ConjuntoDados& itens = *m_dm->CdsMesasItens;
        // Opening the items of the new tab makes the insert take ID_MESA from it.
        m_dm->Dados_MesasItens(proximo);
        itens.insere();
        QVERIFY(itens.inteiro(QStringLiteral("ID")) > 0);
        QCOMPARE(itens.inteiro(QStringLiteral("ID_MESA")), proximo);
        QCOMPARE(itens.texto(QStringLiteral("CANCELADO")), QStringLiteral("N"));
        itens.defineValor(QStringLiteral("ID_PRODUTO"), m_prod[0].id);
        itens.defineValor(QStringLiteral("QUANT"), 2.0);
        // The text is 56 characters long; the table keeps only the first 50, as checked below.
        itens.defineValor(QStringLiteral("DESCRICAO"), QStringLiteral("Açaí com granola e banana, tigela grande de 700 ml extra"));
        QVERIFY(GravaAlteracoes(itens));

        QCOMPARE(apoio::campoMesa(*m_outra, proximo, QStringLiteral("numero_mesa")).toString(), QStringLiteral("7"));
        QCOMPARE(apoio::campoMesa(*m_outra, proximo, QStringLiteral("hora")).toDateTime().time(), QTime(21, 47, 5));
        const QString gravada = m_outra->valor(QStringLiteral("select descricao from mesas_itens where id_mesa = :p"),
                                               {{QStringLiteral("p"), proximo}}).toString();
        QCOMPARE(gravada, QStringLiteral("Açaí com granola e banana, tigela grande de 700 ml"));
        QCOMPARE(gravada.size(), 50);
    }

    // TRANSFERIDA stays empty when id_mesa_origem is null or 0. With any other origin it is "Mesa
    // Transf. " followed by numero_mesa_orig, here "12".
    void transferida_data()
    {
        QTest::addColumn<QVariant>("origem");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("nunca transferido") << QVariant() << QString();
        QTest::newRow("origem zero") << QVariant(0) << QString();
        QTest::newRow("transferido") << QVariant(1) << QStringLiteral("Mesa Transf. 12");
    }
    void transferida()
    {
        QFETCH(QVariant, origem);
        QFETCH(QString, esperado);
        const int id = apoio::abreMesa(*m_outra, QStringLiteral("5"), {item(0, 1)});
        // The null-variant row skips the update, leaving the origin as abreMesa wrote it.
        if (origem.isValid())
            m_outra->executa(QStringLiteral("update mesas_itens set id_mesa_origem = :o, numero_mesa_orig = '12' where id_mesa = :p"),
                             {{QStringLiteral("o"), origem}, {QStringLiteral("p"), id}});
        QVERIFY(m_dm->Dados_MesasItens(id));
        QCOMPARE(m_dm->CdsMesasItens->texto(QStringLiteral("TRANSFERIDA")), esperado);
    }

    // Every move of the open-tab cursor shows that tab's items; 0 empties the list.
    void itensSeguemOCursor()
    {
        // Tab a is opened first, and after the read the cursor stands on it, as the first
        // comparisons show.
        const int a = apoio::abreMesa(*m_outra, QStringLiteral("3"), {item(0, 1), item(1, 2)});
        const int b = apoio::abreMesa(*m_outra, QStringLiteral("9"), {item(2, 1)});
        QVERIFY(m_dm->Dados_MesasAbertas());
        ConjuntoDados& itens = *m_dm->CdsMesasItens;
        QCOMPARE(itens.quantidade(), 2);
        QCOMPARE(itens.inteiro(QStringLiteral("ID_MESA")), a);
        m_dm->CdsMesasAbertas->proximo();
        QCOMPARE(itens.quantidade(), 1);
        QCOMPARE(itens.inteiro(QStringLiteral("ID_MESA")), b);
        // Moving with localiza also brings back the items of the tab it lands on.
        QVERIFY(m_dm->CdsMesasAbertas->localiza(QStringLiteral("ID"), a));
        QCOMPARE(itens.inteiro(QStringLiteral("ID_MESA")), a);
        // Asking for tab 0 returns false and empties the item list.
        QVERIFY(!m_dm->Dados_MesasItens(0));
        QVERIFY(itens.vazio());
    }

    // While held back, moves read nothing; the last asked-for tab is read once at the end.
    void itensAdiados()
    {
        apoio::abreMesa(*m_outra, QStringLiteral("3"), {item(0, 1)});
        const int b = apoio::abreMesa(*m_outra, QStringLiteral("4"), {item(1, 1), item(2, 1)});
        apoio::abreMesa(*m_outra, QStringLiteral("8"), {item(3, 1)});
        m_dm->Dados_MesasAbertas();
        // Counts statements on the data connection, to prove that moves made under the guard read
        // nothing.
        const qint64 antes = m_dados->comandosExecutados();
        {
            // AdiaItens holds item reads back for as long as it lives. On leaving the block it
            // reads once, for b, the last tab asked for.
            DadosMesas::AdiaItens adia(*m_dm);
            m_dm->CdsMesasAbertas->proximo();
            m_dm->CdsMesasAbertas->proximo();
            QVERIFY(!m_dm->Dados_MesasItens(b));
            QCOMPARE(m_dados->comandosExecutados(), antes);
        }
        // Exactly one statement: the deferred read of tab b.
        QCOMPARE(m_dados->comandosExecutados(), antes + 1);
        QCOMPARE(m_dm->CdsMesasItens->quantidade(), 2);
        QCOMPARE(m_dm->CdsMesasItens->inteiro(QStringLiteral("ID_MESA")), b);
    }

    // What a grid shows: the station's money mask, three decimals for quantities, the
    // tab's date and time.
    void formatos()
    {
        // 2.5 × 493.8 = 1234.5, which is also the stored tab value, so PRECO_TOTAL and VALOR both
        // show 1.234,50.
        const int id = apoio::abreMesa(*m_outra, QStringLiteral("3"), {{m_prod[0].id, 2.5, 493.8, QStringLiteral("N"), {}}}, 1234.5);
        // HORA uses the 1899-12-30 base date. The grid shows hours and minutes only, so 08:05:59
        // appears as 08:05, not rounded up.
        m_outra->executa(QStringLiteral("update mesas_abertas set data = '2024-03-09', hora = '1899-12-30 08:05:59' where id = :p"),
                         {{QStringLiteral("p"), id}});
        m_dm->Dados_MesasAbertas();
        ModeloDados abertas(m_dm->CdsMesasAbertas);
        abertas.defineColunas({{QStringLiteral("DATA"), {}}, {QStringLiteral("HORA"), {}}, {QStringLiteral("VALOR"), {}}});
        QCOMPARE(abertas.data(abertas.index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("09/03/2024"));
        QCOMPARE(abertas.data(abertas.index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("08:05"));
        // The money mask given in init() shows "." for thousands and "," for decimals.
        QCOMPARE(abertas.data(abertas.index(0, 2), Qt::DisplayRole).toString(), QStringLiteral("1.234,50"));
        ModeloDados itens(m_dm->CdsMesasItens);
        itens.defineColunas({{QStringLiteral("QUANT"), {}}, {QStringLiteral("PRECO_UNIT"), {}}, {QStringLiteral("PRECO_TOTAL"), {}}});
        // Quantities show three decimals whatever the money mask is.
        QCOMPARE(itens.data(itens.index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("2,500"));
        QCOMPARE(itens.data(itens.index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("493,80"));
        QCOMPARE(itens.data(itens.index(0, 2), Qt::DisplayRole).toString(), QStringLiteral("1.234,50"));
    }

    void totalItensMesa_data()
    {
        // Items: 2 x product 0, 1 x product 1, 3 x product 2, with these flags.
        QTest::addColumn<QStringList>("cancelados");
        QTest::newRow("sem itens") << QStringList();
        QTest::newRow("todos cancelados") << QStringList{"S", "S", "S"};
        QTest::newRow("um cancelado") << QStringList{"N", "S", "N"};
        QTest::newRow("nenhum cancelado") << QStringList{"N", "N", "N"};
    }
    void totalItensMesa()
    {
        QFETCH(QStringList, cancelados);
        const double quant[3] = {2, 1, 3};
        QVector<Item> itens;
        // Only items marked "N" count. For "um cancelado" the total is 2 × price 0 + 3 × price 2,
        // and "sem itens" gives 0.
        double vivos = 0.0;
        for (int i = 0; i < cancelados.size(); ++i) {
            itens << item(i, quant[i], cancelados[i]);
            if (cancelados[i] == QLatin1String("N"))
                vivos += quant[i] * m_prod[i].preco;
        }
        const int id = apoio::abreMesa(*m_outra, QStringLiteral("3"), itens);
        apoio::abreMesa(*m_outra, QStringLiteral("4"), {item(4, 7)});   // another tab's items never count
        QCOMPARE(m_dm->TotalItensMesa(id), vivos);
    }

    void localizaMesaAberta()
    {
        const int aberta = apoio::abreMesa(*m_outra, QStringLiteral("3"), {item(0, 1)});
        // The fourth argument is the stored value and the fifth the status; 5 marks this tab as
        // settled.
        apoio::abreMesa(*m_outra, QStringLiteral("4"), {item(0, 1)}, 0, 5);   // settled
        int id = -1;
        // The method takes the registered id of a number and writes the open tab's id through the
        // pointer.
        QVERIFY(m_dm->LocalizaMesaAberta(apoio::idDoNumero(*m_outra, QStringLiteral("3")), &id));
        QCOMPARE(id, aberta);
        // A settled tab is not found, and the id is set to 0.
        QVERIFY(!m_dm->LocalizaMesaAberta(apoio::idDoNumero(*m_outra, QStringLiteral("4")), &id));
        QCOMPARE(id, 0);
        // Resetting to -1 shows that the next miss writes the 0 itself.
        id = -1;
        QVERIFY(!m_dm->LocalizaMesaAberta(apoio::idDoNumero(*m_outra, QStringLiteral("5")), &id));
        QCOMPARE(id, 0);
    }

    void localizaIDMesa_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<int>("qualAbertura");   // index into the tabs opened below; -1 none
        QTest::newRow("aberta") << "3" << 0;
        QTest::newRow("só fechada") << "4" << -1;
        QTest::newRow("sem comanda") << "5" << -1;
        // Two open tabs share number 6, and the one opened first is returned.
        QTest::newRow("duas abertas: a primeira") << "6" << 2;
        // "03" does not find tab "3", so numbers are matched as text.
        QTest::newRow("texto diferente") << "03" << -1;
    }
    void localizaIDMesa()
    {
        QFETCH(QString, numero);
        QFETCH(int, qualAbertura);
        const QList<int> ids{apoio::abreMesa(*m_outra, QStringLiteral("3"), {}),
                             apoio::abreMesa(*m_outra, QStringLiteral("4"), {}, 0, 5),
                             apoio::abreMesa(*m_outra, QStringLiteral("6"), {}),
                             apoio::abreMesa(*m_outra, QStringLiteral("6"), {})};
        // Statements are counted on both connections to see which one serves the look-up.
        const qint64 dadosAntes = m_dados->comandosExecutados();
        const qint64 retAntes = m_ret->comandosExecutados();
        QCOMPARE(m_dm->LocalizaIDMesa(numero), qualAbertura < 0 ? 0 : ids[qualAbertura]);
        // Typed numbers are looked up on the back-office connection.
        QCOMPARE(m_dados->comandosExecutados(), dadosAntes);
        QCOMPARE(m_ret->comandosExecutados(), retAntes + 1);
    }

    void proximoNumeroMesa()
    {
        // The largest number as a number (as text, "99" would be the largest of 1 to 200).
        QCOMPARE(m_dm->ProximoNumeroMesa(), 201);
        m_outra->executa(QStringLiteral("delete from mesas"));
        // With no registered numbers the next one is 1.
        QCOMPARE(m_dm->ProximoNumeroMesa(), 1);
        // Texts that are not whole numbers are passed over; leading zeros are read as a number.
        m_outra->executa(QStringLiteral("insert into mesas (id, numero_mesa, descricao) values (9999, 'A1', 'BALCÃO')"));
        // The non-numeric 'A1' leaves the result at 1.
        QCOMPARE(m_dm->ProximoNumeroMesa(), 1);
        m_outra->executa(QStringLiteral("insert into mesas (id, numero_mesa, descricao) values (9998, '0350', 'COMANDA 350')"));
        m_outra->executa(QStringLiteral("insert into mesas (id, numero_mesa, descricao) values (9997, '99', 'COMANDA 99')"));
        m_outra->executa(QStringLiteral("insert into mesas (id, numero_mesa, descricao) values (9996, '-7', 'MENOS')"));
        // '0350' counts as 350, more than 99, so the next number is 351.
        QCOMPARE(m_dm->ProximoNumeroMesa(), 351);
    }

    void registraComandas()
    {
        // Registers 201 to 205 and returns how many rows were added.
        QCOMPARE(m_dm->RegistraComandas(5, 201), 5);
        QCOMPARE(m_outra->valor(QStringLiteral("select count(*) from mesas")).toInt(), 205);
        // Numbers that exist are passed over and not counted.
        QCOMPARE(m_dm->RegistraComandas(10, 200), 4);
        QCOMPARE(m_outra->valor(QStringLiteral("select count(*) from mesas")).toInt(), 209);
        // Each of 201 to 205 still has a single row after the second call.
        QCOMPARE(m_outra->valor(QStringLiteral("select count(distinct id) from mesas where numero_mesa in ('201','202','203','204','205')")).toInt(), 5);
        // Re-reading the registry brings in all 209 rows.
        QVERIFY(m_dm->Dados_Mesa());
        QCOMPARE(m_dm->CdsMesas->quantidade(), 209);
    }

    // The pass, in one go and tab by tab, leaves the same tables behind.
    void recalcula_data()
    {
        QTest::addColumn<bool>("porMesa");
        QTest::newRow("em lote") << false;
        QTest::newRow("mesa a mesa") << true;
    }
    void recalcula()
    {
        QFETCH(bool, porMesa);
        // Stored value 0. The live items give 2 × price 0 + 3 × price 2, because item 1 is
        // cancelled, and the tab stays open.
        const int viva = apoio::abreMesa(*m_outra, QStringLiteral("3"), {item(0, 2), item(1, 1, QStringLiteral("S")), item(2, 3)}, 0.0);
        // Every item is cancelled: the value drops to 0, but the tab is not closed like an empty
        // one.
        const int cancelada = apoio::abreMesa(*m_outra, QStringLiteral("4"), {item(0, 1, QStringLiteral("S"))}, 99.0);
        // A tab with no items at all gets status 2 and keeps its stored value of 10.
        const int vazia = apoio::abreMesa(*m_outra, QStringLiteral("5"), {}, 10.0);
        // Status 7 is not open, so the pass leaves its value and status alone.
        const int fechada = apoio::abreMesa(*m_outra, QStringLiteral("6"), {item(0, 1)}, 1.0, 7);
        // The stored value already matches its items.
        const int certa = apoio::abreMesa(*m_outra, QStringLiteral("7"), {item(3, 2)}, 2 * m_prod[3].preco);
        m_dm->Dados_Mesa();
        // Chooses between writing all tabs in one go and writing them one by one; both rows expect
        // the same tables.
        m_dm->recalculoPorMesa = porMesa;

        QVERIFY(m_dm->RecalculaMesasAbertas());

        const double esperado = 2 * m_prod[0].preco + 3 * m_prod[2].preco;
        QCOMPARE(apoio::campoMesa(*m_outra, viva, QStringLiteral("valor")).toDouble(), esperado);
        QCOMPARE(apoio::campoMesa(*m_outra, viva, QStringLiteral("status")).toInt(), 0);
        QCOMPARE(apoio::campoMesa(*m_outra, cancelada, QStringLiteral("valor")).toDouble(), 0.0);
        QCOMPARE(apoio::campoMesa(*m_outra, cancelada, QStringLiteral("status")).toInt(), 0);
        QCOMPARE(apoio::campoMesa(*m_outra, vazia, QStringLiteral("status")).toInt(), 2);
        QCOMPARE(apoio::campoMesa(*m_outra, vazia, QStringLiteral("valor")).toDouble(), 10.0);
        QCOMPARE(apoio::campoMesa(*m_outra, fechada, QStringLiteral("status")).toInt(), 7);
        QCOMPARE(apoio::campoMesa(*m_outra, fechada, QStringLiteral("valor")).toDouble(), 1.0);
        QCOMPARE(apoio::campoMesa(*m_outra, certa, QStringLiteral("valor")).toDouble(), 2 * m_prod[3].preco);

        // The list is the one read at the start (the emptied tab still in it), cursor past the end.
        ConjuntoDados& ab = *m_dm->CdsMesasAbertas;
        // The four tabs open at the start: viva, cancelada, vazia and certa; fechada was never in
        // the list.
        QCOMPARE(ab.quantidade(), 4);
        QVERIFY(ab.fim());
        QCOMPARE(ab.alteracoesPendentes(), 0);
        QVERIFY(ab.localiza(QStringLiteral("ID"), vazia));
        QCOMPARE(ab.inteiro(QStringLiteral("STATUS")), 2);
    }

    // A confirmation writes in four statements and one transaction (the number's lock, the
    // open tab's look-up, the tab, the item) and reads nothing back: the lists then hold what
    // the tables hold, the new total included.
    void gravaItemSemReler_data()
    {
        QTest::addColumn<bool>("aberta");
        QTest::newRow("comanda aberta") << true;
        QTest::newRow("comanda nova") << false;
    }
    void gravaItemSemReler()
    {
        QFETCH(bool, aberta);
        DefineAgora(QDateTime(QDate(2024, 3, 9), QTime(21, 47, 5)));
        QVERIFY(m_dm->Dados_Mesa());
        // The registered id of number 9, which the item refers to whether or not a tab is open.
        const int idMesa = apoio::idDoNumero(*m_outra, QStringLiteral("9"));
        // A stale stored total: the confirmation sums the live items again.
        const int idAberta = aberta ? apoio::abreMesa(*m_outra, QStringLiteral("9"), {item(0, 2), item(1, 1, QStringLiteral("S"))}, 1.0) : 0;
        m_dm->Dados_MesasAbertas();
        // With 0 the item list is emptied, as itensSeguemOCursor shows.
        m_dm->Dados_MesasItens(idAberta);   // the tab as the dialog shows it
        m_dados->valor(QStringLiteral("select count(*) from mesas"));   // the catalogue is read once per connection

        ItemRegistro it;
        it.idMesa = idMesa;
        it.numeroMesa = QStringLiteral("9");
        it.idProduto = m_prod[2].id;
        // Sixty extra characters; the stored description is cut to 50, as checked further down.
        it.descricao = m_prod[2].descricao + QString(60, u'x');   // cut to the column
        it.quant = 3;
        it.preco = m_prod[2].preco;
        const qint64 antes = m_dados->comandosExecutados();
        ResultadoRegistro r;
        {
            // The guard is held around the write; the count checked after the block shows its
            // release adds no statement here.
            DadosMesas::AdiaItens adia(*m_dm);
            r = GravaItemComanda(*m_dm, it);
        }
        QCOMPARE(int(r.situacao), int(ResultadoRegistro::Situacao::Gravado));
        // Exactly four statements, with no read back of either list.
        QCOMPARE(m_dados->comandosExecutados() - antes, 4);
        QCOMPARE(r.abriuComanda, !aberta);
        // One attempt means the write went through without a retry.
        QCOMPARE(r.tentativas, 1);
        if (aberta)
            QCOMPARE(r.idMesaAberta, idAberta);
        // The new item, 3 × price 2, plus any live items the tab already had.
        const double esperado = 3 * m_prod[2].preco + (aberta ? 2 * m_prod[0].preco : 0.0);
        QCOMPARE(r.totalComanda, esperado);
        QCOMPARE(apoio::campoMesa(*m_outra, r.idMesaAberta, QStringLiteral("valor")).toDouble(), esperado);

        // Each list against a fresh read of its table.
        auto confere = [&](ConjuntoDados& memoria, const QString& sql, int id) {
            ConjuntoDados lido(m_outra.get());
            lido.defineSql(sql);
            // An id of 0 means the query has no :pID parameter, as with the open-tab list.
            if (id)
                lido.defineParametro(QStringLiteral("pID"), id);
            lido.abre();
            QCOMPARE(memoria.quantidade(), lido.quantidade());
            QCOMPARE(memoria.alteracoesPendentes(), 0);
            for (lido.primeiro(); !lido.fim(); lido.proximo()) {
                QVERIFY(memoria.localiza(QStringLiteral("ID"), lido.valor(QStringLiteral("ID"))));
                for (const DefCampo& c : lido.campos())
                    QVERIFY2(memoria.valor(c.nome) == lido.valor(c.nome),
                             qPrintable(c.nome + u' ' + memoria.texto(c.nome) + u'/' + lido.texto(c.nome)));
            }
        };
        confere(*m_dm->CdsMesasAbertas, QStringLiteral("select * from mesas_abertas where status = 0"), 0);
        confere(*m_dm->CdsMesasItens, QStringLiteral("select * from mesas_itens where id_mesa = :pID"), r.idMesaAberta);
        // The description kept in memory is cut to 50 characters as well.
        QCOMPARE(m_dm->CdsMesasItens->texto(QStringLiteral("DESCRICAO")).size(), 50);
        QVERIFY(m_dm->CdsMesasAbertas->localiza(QStringLiteral("ID"), r.idMesaAberta));
        QCOMPARE(m_dm->CdsMesasAbertas->real(QStringLiteral("VALOR")), esperado);
        // Moving onto the tab shows its items without reading them again.
        QCOMPARE(m_dados->comandosExecutados() - antes, 4);
    }

    void recalculaSemRegistroDeNumeros()
    {
        const int vazia = apoio::abreMesa(*m_outra, QStringLiteral("5"), {});
        // With the number registry emptied, the pass returns false and leaves the empty tab at
        // status 0.
        m_outra->executa(QStringLiteral("delete from mesas"));
        m_dm->Dados_Mesa();
        QVERIFY(!m_dm->RecalculaMesasAbertas());
        QCOMPARE(apoio::campoMesa(*m_outra, vazia, QStringLiteral("status")).toInt(), 0);
    }

    // The pass costs the same few statements however many tabs are open; the rows that
    // change are written together, in one statement.
    void recalculaCustoFixo()
    {
        m_dm->Dados_Mesa();
        // Counts the statements that one recalculation pass runs on the data connection.
        auto comandosDoPasse = [&] {
            const qint64 antes = m_dados->comandosExecutados();
            m_dm->RecalculaMesasAbertas();
            return m_dados->comandosExecutados() - antes;
        };
        comandosDoPasse();   // the column catalogue is read once per connection
        for (int i = 1; i <= 3; ++i)
            apoio::abreMesa(*m_outra, QString::number(i), {item(0, i)});
        // The first pass after new tabs open must write their values; the next pass finds nothing
        // to change.
        const qint64 primeiro3 = comandosDoPasse();
        const qint64 estavel3 = comandosDoPasse();
        for (int i = 4; i <= 30; ++i)
            apoio::abreMesa(*m_outra, QString::number(i), {item(1, i)});
        const qint64 primeiro30 = comandosDoPasse();
        const qint64 estavel30 = comandosDoPasse();
        // Three open tabs and thirty cost the same number of statements.
        QCOMPARE(estavel30, estavel3);
        QVERIFY2(estavel3 <= 3, qPrintable(QString::number(estavel3)));
        // The first pass costs exactly one statement more than a stable pass, for 3 and for 30
        // tabs alike, so all changed rows go out in one write.
        QCOMPARE(primeiro3, estavel3 + 1);
        QCOMPARE(primeiro30, estavel30 + 1);
    }

    // When the write of the pass is refused for one tab, the others still get their values,
    // and the refused one keeps what the database holds.
    void recalculaComGravacaoRecusada()
    {
        const int a = apoio::abreMesa(*m_outra, QStringLiteral("3"), {item(0, 1)});
        const int recusada = apoio::abreMesa(*m_outra, QStringLiteral("4"), {item(1, 1)}, 5.0);
        const int vazia = apoio::abreMesa(*m_outra, QStringLiteral("5"), {});
        // The DDL goes through executaDireto.
        m_outra->executaDireto(QStringLiteral(
            "create exception e_recusada 'recusada'"));
        // The trigger refuses an update only when it is for the tab with id recusada.
        m_outra->executaDireto(QStringLiteral(
            "create trigger t_recusa for mesas_abertas before update as "
            "begin if (new.id = %1) then exception e_recusada; end").arg(recusada));
        m_dm->Dados_Mesa();

        QVERIFY(m_dm->RecalculaMesasAbertas());

        // The other tab still receives its total, 1 × price 0.
        QCOMPARE(apoio::campoMesa(*m_outra, a, QStringLiteral("valor")).toDouble(), m_prod[0].preco);
        // The refused tab keeps its stored 5.0.
        QCOMPARE(apoio::campoMesa(*m_outra, recusada, QStringLiteral("valor")).toDouble(), 5.0);
        QCOMPARE(apoio::campoMesa(*m_outra, vazia, QStringLiteral("status")).toInt(), 2);
        // The refusal leaves no pending changes behind, and the cursor ends past the last row.
        QCOMPARE(m_dm->CdsMesasAbertas->alteracoesPendentes(), 0);
        QVERIFY(m_dm->CdsMesasAbertas->fim());
    }
};

// Runs the tests without a GUI application, since no widget is shown.
QTEST_GUILESS_MAIN(TestDadosMesas)
#include "test_dadosmesas.moc"
