/* Brings an existing company database up to the drivers' page of this
   version: each delivery person's PIN (an Argon2id hash in libsodium's
   string form, never the PIN itself), the record of every change a delivery
   person made from the page (who, when, from which address, what), and the
   row in which the running service leaves its address and its certificate's
   fingerprint for the workstations' settings window. Applied by the program
   at login as an upgrade step (data/Upgrade), after a backup, while no other
   workstation has the company open. New companies get it from the
   template. */

ALTER TABLE PERSONEL ADD KURYE_PIN VARCHAR(200);

COMMIT;

CREATE GENERATOR GEN_KURYE_ISLEM_ID;

CREATE TABLE KURYE_ISLEM (
    ID              INTEGER NOT NULL,
    TARIH           TIMESTAMP NOT NULL,
    PERSONEL_ID     INTEGER NOT NULL,
    SIPARIS_ID      INTEGER,
    ISLEM           VARCHAR(30) NOT NULL,
    ACIKLAMA        VARCHAR(250),
    ADRES           VARCHAR(64),
    CONSTRAINT PK_KURYE_ISLEM PRIMARY KEY (ID)
);

CREATE INDEX KURYE_ISLEM_SIPARIS_ID ON KURYE_ISLEM (SIPARIS_ID);
CREATE INDEX KURYE_ISLEM_PERSONEL_ID ON KURYE_ISLEM (PERSONEL_ID);

CREATE TABLE KURYE_SERVIS (
    ID              INTEGER NOT NULL,
    ADRES           VARCHAR(200),
    PARMAK_IZI      VARCHAR(120),
    BASLANGIC       TIMESTAMP,
    CONSTRAINT PK_KURYE_SERVIS PRIMARY KEY (ID)
);

COMMIT;
