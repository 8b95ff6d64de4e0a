/* Brings an existing company database up to the call log and the events of
   this version: the table CAGRI with its key generator, and the triggers
   that post an event when orders, lines, cash rows, customers, products or
   calls change, so that the other workstations' lists follow. Applied by
   the program at login as upgrade step 4 (data/Upgrade), after a backup,
   while no other workstation has the company open. New companies get all
   of it from the template. */

CREATE GENERATOR GEN_CAGRI_ID;

/* Incoming calls, as the caller-ID device reported them at the workstation
   it is attached to: the moment, the line, the number as received, the
   customer found for it (-1 when none), the order taken from it (empty while
   none) and the workstation that received it. Every workstation reads it:
   today's calls with the missed ones first, and the notices of calls
   received elsewhere. */
CREATE TABLE CAGRI (
    ID              INTEGER NOT NULL,
    TARIH           TIMESTAMP,
    HAT             VARCHAR(20),
    TELEFON         VARCHAR(50),
    CARI_ID         INTEGER,
    SIPARIS_ID      INTEGER,
    ISTASYON        VARCHAR(100),
    CONSTRAINT PK_CAGRI PRIMARY KEY (ID)
);

COMMIT;

CREATE INDEX CAGRI_TARIH ON CAGRI (TARIH);
CREATE INDEX CAGRI_SIPARIS_ID ON CAGRI (SIPARIS_ID);

COMMIT;

SET TERM ^ ;
/* Calls inserted without a key or a moment take the next key and now. */
CREATE TRIGGER CAGRI_BI0 FOR CAGRI
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.ID IS NULL) THEN
        NEW.ID = GEN_ID(GEN_CAGRI_ID, 1);
    IF (NEW.TARIH IS NULL) THEN
        NEW.TARIH = CURRENT_TIMESTAMP;
END^

/* Every change of the listed tables posts the table's name as an event. The
   engine delivers it to the other workstations when the change commits, once
   per transaction and name, and their open lists re-read themselves. */
CREATE TRIGGER SIPARIS_OLAY FOR SIPARIS
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 90
AS
BEGIN
    POST_EVENT 'SIPARIS';
END^

CREATE TRIGGER SIPARIS_STOK_OLAY FOR SIPARIS_STOK
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 90
AS
BEGIN
    POST_EVENT 'SIPARIS_STOK';
END^

CREATE TRIGGER KASA_OLAY FOR KASA
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 90
AS
BEGIN
    POST_EVENT 'KASA';
END^

CREATE TRIGGER CARI_OLAY FOR CARI
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 90
AS
BEGIN
    POST_EVENT 'CARI';
END^

CREATE TRIGGER STOK_OLAY FOR STOK
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 90
AS
BEGIN
    POST_EVENT 'STOK';
END^

CREATE TRIGGER CAGRI_OLAY FOR CAGRI
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 90
AS
BEGIN
    POST_EVENT 'CAGRI';
END^

SET TERM ; ^

COMMIT;
