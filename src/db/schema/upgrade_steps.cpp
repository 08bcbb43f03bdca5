/*
 * Builds the ordered list of schema upgrade steps, each pairing a version threshold with the SQL
 * statements that bring the database up to that version. Two helpers format the statements that
 * repeat: the closing version update and the CONFIG flag column. montaPassos appends the steps in
 * ascending version order, and each step ends with its version update. PassosAtualizacao builds
 * the list once and hands out a reference to it. Later steps use tables and columns created by
 * earlier ones, so both the order of the steps and the order of statements inside a step matter.
 */
#include "upgrade_steps.h"

namespace {

// Every step's last statement; versao(7), for example, gives "update versao set id = 7".
QString versao(int n)
{
    return QStringLiteral("update versao set id = %1").arg(n);
}

// Adds a CONFIG column of domain DAtivo defaulting to 'F'. For example,
// campoConfig("PED_SENHA_SANGRIA") gives "ALTER TABLE CONFIG ADD PED_SENHA_SANGRIA DAtivo DEFAULT
// 'F'". The name is taken as Latin-1 bytes.
QString campoConfig(const char* nome)
{
    return QStringLiteral("ALTER TABLE CONFIG ADD %1 DAtivo DEFAULT 'F'").arg(QLatin1String(nome));
}

// Steps are appended in ascending version order. Inside a step, a statement always comes after the
// objects it refers to. Moving a statement ahead of the table or domain it needs would make it
// fail on a database that has not yet reached the step that creates it.
std::vector<PassoAtualizacao> montaPassos()
{
    std::vector<PassoAtualizacao> passos;

    // Seven CONFIG flags, each starting as 'F' on existing rows.
    passos.push_back({5, {
        campoConfig("PED_INC_OBSERVACAO"),
        campoConfig("PED_TRAZ_NOTA_PENDENTE"),
        campoConfig("PED_SEQ_SEGUNDA_VIA"),
        campoConfig("PED_SENHA_CANCELA_ITEM"),
        campoConfig("PED_SENHA_SANGRIA"),
        campoConfig("PED_SENHA_SUPRIMENTO"),
        campoConfig("PED_SANGRIA_1_VIA"),
        versao(5),
    }});

    // BANDEIRAS_TEF is created without a primary key; PK_BANDEIRAS_TEF is added in step 10.
    passos.push_back({6, {
        QStringLiteral("CREATE TABLE BANDEIRAS_TEF (CODIGO INTEGER NOT NULL, "
                       "ADMINISTRADORA VARCHAR(30), DESCRICAO VARCHAR(30))"),
        versao(6),
    }});

    // LEVA_PAGA is created here with COD_LEVA_PAGA NOT NULL, which the primary key added in step 8
    // requires.
    passos.push_back({7, {
        QStringLiteral("CREATE TABLE LEVA_PAGA (COD_LEVA_PAGA INTEGER NOT NULL, "
                       "QTDE_LEVADA NUMERIC(10,2), QTDE_PAGA NUMERIC(10,2), "
                       "DESCRICAO VARCHAR(20), CONTADOR INTEGER, VALOR_VENDA NUMERIC(10,2))"),
        versao(7),
    }});

    // The key statement needs the table from step 7. LOG_OPERACAO and PEDIDO_ITEM_OBSERVACAO are
    // created without keys; theirs come in step 10, together with the trigger that fills
    // PEDIDO_ITEM_OBSERVACAO.ID.
    passos.push_back({8, {
        QStringLiteral("ALTER TABLE LEVA_PAGA ADD PRIMARY KEY (COD_LEVA_PAGA)"),
        QStringLiteral("CREATE TABLE LOG_OPERACAO (DATAHORA TIMESTAMP NOT NULL, "
                       "ID_PEDIDO INTEGER, REGISTRO_LOG VARCHAR(512) NOT NULL)"),
        QStringLiteral("CREATE TABLE PEDIDO_ITEM_OBSERVACAO (ID INTEGER NOT NULL, "
                       "IDPEDIDOITEM INTEGER NOT NULL, OBSERVACAO VARCHAR(255), IDPEDIDO INTEGER)"),
        versao(8),
    }});

    // USA_QTDE_MINIMA uses the same DAtivo domain as the CONFIG flags. PROMOCAO gets PK_PROMOCAO
    // in step 10.
    passos.push_back({9, {
        QStringLiteral("CREATE TABLE PROMOCAO (COD_PROMOCAO INTEGER NOT NULL, CONTADOR INTEGER, "
                       "DATA_INICIAL DATE, DATA_FINAL DATE, PRECO_PROMOCAO DOUBLE PRECISION, "
                       "COD_LEVA_PAGA INTEGER, USA_QTDE_MINIMA DAtivo DEFAULT 'F', "
                       "QTDE_MINIMA DOUBLE PRECISION, VALOR_PROMOCAO DOUBLE PRECISION DEFAULT 0.01)"),
        versao(9),
    }});

    // 27 statements; the second primary key on LEVA_PAGA repeats step 8 and
    // only succeeds on databases where step 8 could not add it.
    passos.push_back({10, {
        QStringLiteral("CREATE TABLE SENHA (ID INTEGER NOT NULL, IDPEDIDO INTEGER NOT NULL, "
                       "DATA TIMESTAMP NOT NULL, SENHA INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE SEQUENCIA (CODIGO INTEGER NOT NULL, CODIGO_PEDIDO INTEGER, "
                       "SEQUENCIA INTEGER NOT NULL, SEQUENCIA_TEMP INTEGER NOT NULL, DATA TIMESTAMP)"),
        QStringLiteral("ALTER TABLE PRODUTOS ADD PRODUTO_PAI DAtivo DEFAULT 'F'"),
        QStringLiteral("ALTER TABLE PRODUTOS ADD COD_PRODUTO_PAI INTEGER"),
        QStringLiteral("CREATE GENERATOR PEDIDO_ITENS_OBS_ID"),
        QStringLiteral("CREATE GENERATOR PEDIDO_SENHA_ID"),
        QStringLiteral("CREATE GENERATOR SENHA_ID"),
        QStringLiteral("ALTER TABLE LEVA_PAGA ADD PRIMARY KEY (COD_LEVA_PAGA)"),
        QStringLiteral("ALTER TABLE SEQUENCIA ADD PRIMARY KEY (CODIGO)"),
        QStringLiteral("ALTER TABLE BANDEIRAS_TEF ADD CONSTRAINT PK_BANDEIRAS_TEF PRIMARY KEY (CODIGO)"),
        QStringLiteral("ALTER TABLE LOG_OPERACAO ADD CONSTRAINT PK_LOG_OPERACAO PRIMARY KEY (DATAHORA)"),
        QStringLiteral("ALTER TABLE PEDIDO_ITEM_OBSERVACAO ADD CONSTRAINT PK_PEDIDO_ITEM_OBSERVACAO "
                       "PRIMARY KEY (ID)"),
        QStringLiteral("ALTER TABLE PROMOCAO ADD CONSTRAINT PK_PROMOCAO PRIMARY KEY (COD_PROMOCAO)"),
        QStringLiteral("ALTER TABLE SENHA ADD CONSTRAINT PK_SENHA PRIMARY KEY (ID)"),
        QStringLiteral("CREATE TRIGGER PEDIDO_ITEM_OBSERVACAO_BI FOR PEDIDO_ITEM_OBSERVACAO\n"
                       "ACTIVE BEFORE INSERT POSITION 0\n"
                       "AS\n"
                       "BEGIN\n"
                       "  IF (NEW.ID IS NULL) THEN\n"
                       "    NEW.ID = GEN_ID(PEDIDO_ITENS_OBS_ID, 1);\n"
                       "END"),
        QStringLiteral("CREATE TRIGGER SENHA_BI FOR SENHA\n"
                       "ACTIVE BEFORE INSERT POSITION 0\n"
                       "AS\n"
                       "BEGIN\n"
                       "  IF (NEW.ID IS NULL) THEN\n"
                       "    NEW.ID = GEN_ID(SENHA_ID, 1);\n"
                       "END"),
        QStringLiteral("REVOKE SELECT ON PEDIDO_ITENS FROM PROCEDURE PROC_RECALCULA_ICMS_TOTAL"),
        QStringLiteral("REVOKE SELECT, UPDATE ON PEDIDO FROM PROCEDURE PROC_RECALCULA_ICMS_TOTAL"),
        QStringLiteral("GRANT ALL ON BANDEIRAS_TEF TO SYSDBA WITH GRANT OPTION"),
        QStringLiteral("GRANT ALL ON LEVA_PAGA TO SYSDBA WITH GRANT OPTION"),
        QStringLiteral("GRANT ALL ON LOG_OPERACAO TO SYSDBA WITH GRANT OPTION"),
        QStringLiteral("GRANT ALL ON PEDIDO_ITEM_OBSERVACAO TO SYSDBA WITH GRANT OPTION"),
        QStringLiteral("GRANT ALL ON PROMOCAO TO SYSDBA WITH GRANT OPTION"),
        QStringLiteral("GRANT ALL ON SENHA TO SYSDBA WITH GRANT OPTION"),
        QStringLiteral("GRANT ALL ON SEQUENCIA TO SYSDBA WITH GRANT OPTION"),
        QStringLiteral("GRANT ALL ON VERSAO TO SYSDBA WITH GRANT OPTION"),
        versao(10),
    }});

    // A single CONFIG flag, added after the tables and grants of step 10.
    passos.push_back({11, {
        campoConfig("PED_VENDEDO_NOVA_VENDA"),
        versao(11),
    }});

    // SEQUENCIA is created in step 10, so this step must stay after it. SEQUENCIA_LOG declares its
    // primary key inline instead of in a later ALTER.
    passos.push_back({12, {
        QStringLiteral("ALTER TABLE SEQUENCIA ADD SERVIDOR INTEGER"),
        QStringLiteral("CREATE TABLE SEQUENCIA_LOG (ID_SEQ_LOG INTEGER NOT NULL PRIMARY KEY, "
                       "SEQUENCIA INTEGER NOT NULL, DATA DATE)"),
        versao(12),
    }});

    passos.push_back({13, {
        QStringLiteral("ALTER TABLE CONFIG ADD NFE_SERIE INTEGER"),
        versao(13),
    }});

    passos.push_back({14, {
        campoConfig("PED_SENHA_SANGRIA_SUPRIMENTO"),
        campoConfig("PED_UMA_VIA_SANGRIA_SUPRIMENTO"),
        versao(14),
    }});

    passos.push_back({15, {
        QStringLiteral("ALTER TABLE PEDIDO ADD IDOPERADOR INTEGER"),
        QStringLiteral("ALTER TABLE PEDIDO ADD ID_CAIXA INTEGER"),
        QStringLiteral("ALTER TABLE PEDIDO ADD ID_CAIXA_MOV INTEGER"),
        versao(15),
    }});

    passos.push_back({16, {
        campoConfig("PED_ZERA_PIS_COFINS_SIMPLES"),
        versao(16),
    }});

    // The domain is created before the PEDIDO column that uses it. Only 'P', 'E' and 'F' pass its
    // check, and the new column starts as 'P' on existing orders.
    passos.push_back({17, {
        QStringLiteral("CREATE DOMAIN DStatusContig AS CHAR(1) CHARACTER SET ISO8859_1 NOT NULL "
                       "CHECK (VALUE IN ('P', 'E', 'F')) COLLATE ISO8859_1"),
        QStringLiteral("COMMENT ON DOMAIN DStatusContig IS "
                       "'P = Pendente (Caixa) E = Enviado (servidor) F = Finalizado (Receita)'"),
        QStringLiteral("ALTER TABLE PEDIDO ADD STATUS_CONTING_SRV DStatusContig DEFAULT 'P'"),
        versao(17),
    }});

    passos.push_back({18, {
        campoConfig("PED_LIBERA_ENVIO_CONTIGENCIA"),
        versao(18),
    }});

    // Overwrites, on every CONFIG row, the flag added in step 5, so it must follow that step.
    passos.push_back({19, {
        QStringLiteral("UPDATE CONFIG SET PED_TRAZ_NOTA_PENDENTE = 'F'"),
        versao(19),
    }});

    // The same column is added to both tables, defaulting to 0.
    passos.push_back({20, {
        QStringLiteral("ALTER TABLE MESAS_ABERTAS ADD ID_VENDEDOR DCodigoLivre DEFAULT 0"),
        QStringLiteral("ALTER TABLE MESAS ADD ID_VENDEDOR DCodigoLivre DEFAULT 0"),
        versao(20),
    }});

    // The vector is returned to PassosAtualizacao, which keeps it for the whole run.
    return passos;
}

} // namespace

const std::vector<PassoAtualizacao>& PassosAtualizacao()
{
    // As a function-local static, montaPassos runs once, on the first call, with initialisation
    // thread-safe under C++11. Every caller then shares the same vector.
    static const std::vector<PassoAtualizacao> passos = montaPassos();
    return passos;
}
