#pragma once
// Settings file of the INI kind, read and written the way the Windows profile functions do:
// section and key names compared without regard to case, a default on every read, each write
// going to disk at once and touching one key only.
//
// The file is read into memory once and every key is served from there; it is read again only
// when it changed on disk. A write that would leave the value as it is does not touch the file.
//
// Encodings, as Windows reads them: Latin-1 (one byte per character, the ANSI code page), so
// scrambled values, whose characters span codes 0 to 255, survive a round trip, and a character
// beyond Latin-1 is written as '?'; a file that starts with a UTF-8 byte-order mark, or a UTF-16
// one (Notepad's "Unicode"), is read and written back in that encoding. Lines may end in CRLF,
// LF or a lone CR; lines written end in CRLF.
#include <QString>

#include <memory>

class IniArquivo {
public:
    // The longest value a read returns; longer values are cut, as the Windows reader does.
    static constexpr int TamanhoMaximoValor = 2047;
    // A file larger than this is not one of ours: it is neither loaded nor overwritten.
    static constexpr qint64 TamanhoMaximoArquivo = 16 * 1024 * 1024;

    // Why an existing file could not be taken as a settings file.
    enum class Problema {
        Nenhum,      // read (or missing)
        Pasta,       // a folder has the file's name
        Grande,      // over TamanhoMaximoArquivo
        Ilegivel,    // the system refused the read (permissions, I/O error)
        NaoTexto,    // holds NUL bytes or broken UTF-8/UTF-16: read as Windows would, but not text
    };

    // `caminho` names the file; an existing file in the same folder whose name differs only in
    // case is used in its place ("configcx.ini" for "ConfigCx.ini").
    explicit IniArquivo(QString caminho);
    ~IniArquivo();
    IniArquivo(const IniArquivo&) = delete;
    IniArquivo& operator=(const IniArquivo&) = delete;

    // The file actually used (the case-insensitive match when one exists).
    QString caminho() const;
    bool existe() const;
    // Size in bytes of what was found (0 when missing).
    qint64 tamanho() const;
    Problema problema() const;
    // The problem in Portuguese, for messages ("é uma pasta", "não é um arquivo de texto"...).
    QString descricaoProblema() const;

    // Files that hold protected secrets: whatever this object writes is left readable and
    // writable by the owner only.
    void defineArquivoPrivado(bool privado = true) { m_privado = privado; }

    // Reads: missing file, section or key, or an unreadable file, give `padrao`.
    QString LeTexto(const QString& secao, const QString& chave, const QString& padrao = {}) const;
    // Optional sign and decimal digits only; anything else gives `padrao`.
    int LeInteiro(const QString& secao, const QString& chave, int padrao) const;
    // Read as an integer: non-zero is true.
    bool LeBooleano(const QString& secao, const QString& chave, bool padrao) const;
    // The regional number format (decimal comma under Brazilian settings), no group separators.
    double LeReal(const QString& secao, const QString& chave, double padrao) const;
    bool ExisteSecao(const QString& secao) const;
    bool ExisteChave(const QString& secao, const QString& chave) const;

    // Writes: the file and the section are created when missing; every other line is kept.
    // Throws std::runtime_error (Portuguese text naming the file and key, never the value)
    // when the file cannot be written or cannot be read first (it is then left alone), when
    // the value holds a line break, or when a name is empty or holds '=', ']' or a line break.
    void GravaTexto(const QString& secao, const QString& chave, const QString& valor);
    void GravaInteiro(const QString& secao, const QString& chave, int valor);
    void GravaBooleano(const QString& secao, const QString& chave, bool valor);   // "1" / "0"
    void GravaReal(const QString& secao, const QString& chave, double valor);

    struct Conteudo;

private:
    // The file's content, loaded now or again when the file changed since.
    Conteudo& conteudo() const;

    QString m_caminho;
    bool m_privado = false;
    mutable std::unique_ptr<Conteudo> m_conteudo;
};
