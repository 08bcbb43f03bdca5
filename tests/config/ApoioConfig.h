#pragma once
// Helpers of the settings-file tests: a scratch program folder per test and raw file access,
// so that what lands on disk is checked byte by byte rather than through the code under test.
#include "Ambiente.h"
#include "Segredo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// A fresh program folder (and so a fresh installation key) for each test.
class PastaTeste {
public:
    PastaTeste()
    {
        QVERIFY2(m_dir.isValid(), "pasta temporaria");
        DefinePastaPrograma(m_dir.path());
        DefineArquivoChaveInstalacao(QString());
        DefineLocalRegional(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }
    ~PastaTeste()
    {
        DefinePastaPrograma(QString());
        DefineArquivoChaveInstalacao(QString());
    }
    QString arquivo(const QString& nome) const { return QDir(m_dir.path()).filePath(nome); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

inline void GravaBruto(const QString& caminho, const QByteArray& bytes)
{
    QFile f(caminho);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(caminho));
    QCOMPARE(f.write(bytes), bytes.size());
}

inline QByteArray LeBruto(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// The value of `chave` in section `secao` as the bytes hold it (Latin-1), found by a plain
// scan of the text; null when absent. Independent of the reader under test.
inline QString ValorBruto(const QString& caminho, const QString& secao, const QString& chave)
{
    const QStringList linhas = QString::fromLatin1(LeBruto(caminho)).split(QStringLiteral("\r\n"));
    bool dentro = false;
    for (const QString& linha : linhas) {
        if (linha.startsWith(u'[')) {
            dentro = linha.compare(u'[' + secao + u']', Qt::CaseInsensitive) == 0;
            continue;
        }
        if (dentro && linha.section(u'=', 0, 0).compare(chave, Qt::CaseInsensitive) == 0)
            return linha.section(u'=', 1);
    }
    return {};
}

// Character-wise XOR with a one-byte key: the stored form of scrambled values.
inline QString Xor(const QString& texto, quint8 chave)
{
    QString r;
    for (const QChar c : texto)
        r += QChar(static_cast<char16_t>((c.unicode() & 0xFF) ^ chave));
    return r;
}

inline QByteArray Latin1(const QString& texto) { return texto.toLatin1(); }
