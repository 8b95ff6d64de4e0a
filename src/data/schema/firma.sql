/*
  Company-list database (FIRMA.FDB): the companies of the installation and
  its users. The data-folder tool creates the file (UTF8, dialect 3) and runs
  this script in it, then the list's upgrade steps in order (data/Schema).

  - The one-row table SURUM (ID 1) holds the schema version, as in the
    company databases (data/Upgrade); a file without it is of version 0.
    This script is the first schema and stays as it is, of version 0: a
    change of the schema is an upgrade step of its own.

  - Companies and users draw their keys from one generator,
    GEN_FIRMA_TANIM_ID, so a key never names a company and a user at once.
    A row inserted without a key takes the generator's next value.
  - KULLANICI.SIFRE holds a password hash string (Argon2id in the encoded
    form of libsodium, about a hundred characters), never the password.
  - Yes/no columns hold the texts 'True' / 'False'.
  - No foreign keys and no unique constraints: the administration windows
    decide what may be added and deleted.
*/

CREATE GENERATOR GEN_FIRMA_TANIM_ID;

CREATE TABLE FIRMA_TANIM (
    ID              INTEGER NOT NULL,
    FIRMA_KODU      VARCHAR(50),
    UNVANI          VARCHAR(200),
    ADRES_1         VARCHAR(200),
    ADRES_2         VARCHAR(200),
    POSTA_KODU      VARCHAR(20),
    ILCE            VARCHAR(100),
    IL              VARCHAR(100),
    TELEFON_1       VARCHAR(50),
    TELEFON_2       VARCHAR(50),
    FAKS            VARCHAR(50),
    GSM             VARCHAR(50),
    VERGI_DAIRESI   VARCHAR(100),
    VERGI_NO        VARCHAR(50),
    WEB_ADRESI      VARCHAR(200),
    EMAIL_ADRESI    VARCHAR(200),
    OZEL_ALAN_1     VARCHAR(200),
    OZEL_ALAN_2     VARCHAR(200),
    OZEL_ALAN_3     VARCHAR(200),
    OZEL_ALAN_4     VARCHAR(200),
    DATA_YOL        VARCHAR(100),
    NOTLAR          BLOB SUB_TYPE TEXT,
    CONSTRAINT PK_FIRMA_TANIM PRIMARY KEY (ID)
);

CREATE TABLE KULLANICI (
    ID              INTEGER NOT NULL,
    KULLANICI_ADI   VARCHAR(100),
    SIFRE           VARCHAR(255),
    EKLE            VARCHAR(5),
    SIL             VARCHAR(5),
    DEGISTIR        VARCHAR(5),
    INCELE          VARCHAR(5),
    YONETICI        VARCHAR(5),
    CONSTRAINT PK_KULLANICI PRIMARY KEY (ID)
);

CREATE INDEX FIRMA_TANIM_FIRMA_KODU ON FIRMA_TANIM (FIRMA_KODU);
CREATE INDEX KULLANICI_KULLANICI_ADI ON KULLANICI (KULLANICI_ADI);

SET TERM ^ ;

CREATE TRIGGER FIRMA_TANIM_BI0 FOR FIRMA_TANIM
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.ID IS NULL) THEN
        NEW.ID = GEN_ID(GEN_FIRMA_TANIM_ID, 1);
END^

CREATE TRIGGER KULLANICI_BI0 FOR KULLANICI
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.ID IS NULL) THEN
        NEW.ID = GEN_ID(GEN_FIRMA_TANIM_ID, 1);
END^

SET TERM ; ^

COMMIT;

CREATE TABLE SURUM (ID INTEGER NOT NULL, SURUM INTEGER NOT NULL, CONSTRAINT PK_SURUM PRIMARY KEY (ID));

COMMIT;

INSERT INTO SURUM (ID, SURUM) VALUES (1, 0);

COMMIT;
