/* Brings an existing company database up to the telephone keys of this
   version: the function TELEFON_ANAHTARI, the table CARI_TELEFON with its
   index, the trigger that keeps it, and the keys of the numbers already
   stored. Applied by the program at login as upgrade step 5
   (data/Upgrade), after a backup, while no other workstation has the
   company open. New companies get all of it from the template. */

SET TERM ^ ;
/* The key of a telephone number (see CARI_TELEFON): the national number in
   digits. Every character but 0-9 is dropped. A "+" before the first digit,
   or a leading "00", is followed by a country code: ULKE (this country's
   code) is dropped with it, another country's number keeps its code (and
   loses the "00"). Without either, a number of ULKE's length plus ten digits
   that starts with ULKE loses it. Then one trunk "0" is dropped, unless the
   number is another country's. A key of fewer than seven digits is NULL;
   a seven-digit local number keeps its seven digits. The program computes
   the same key for the numbers it looks up (data/Telefon). */
CREATE FUNCTION TELEFON_ANAHTARI (METIN VARCHAR(50), ULKE VARCHAR(10))
RETURNS VARCHAR(50)
AS
DECLARE VARIABLE I INTEGER;
DECLARE VARIABLE N INTEGER;
DECLARE VARIABLE C VARCHAR(1);
DECLARE VARIABLE D VARCHAR(50);
DECLARE VARIABLE U VARCHAR(10);
DECLARE VARIABLE ARTI BOOLEAN;
DECLARE VARIABLE YABANCI BOOLEAN;
BEGIN
    IF (METIN IS NULL) THEN
        RETURN NULL;
    D = '';
    ARTI = FALSE;
    YABANCI = FALSE;
    I = 1;
    N = CHAR_LENGTH(METIN);
    WHILE (I <= N) DO
    BEGIN
        C = SUBSTRING(METIN FROM I FOR 1);
        IF (C BETWEEN '0' AND '9') THEN
            D = D || C;
        ELSE IF (C = '+' AND D = '') THEN
            ARTI = TRUE;
        I = I + 1;
    END
    /* Only the digits of the country code count ("+90" is 90). */
    U = '';
    I = 1;
    N = CHAR_LENGTH(COALESCE(ULKE, ''));
    WHILE (I <= N) DO
    BEGIN
        C = SUBSTRING(ULKE FROM I FOR 1);
        IF (C BETWEEN '0' AND '9') THEN
            U = U || C;
        I = I + 1;
    END
    IF (ARTI) THEN
    BEGIN
        IF (U <> '' AND D STARTING WITH U) THEN
            D = SUBSTRING(D FROM CHAR_LENGTH(U) + 1);
        ELSE
            YABANCI = TRUE;
    END
    ELSE IF (D STARTING WITH '00') THEN
    BEGIN
        IF (U <> '' AND D STARTING WITH ('00' || U)) THEN
            D = SUBSTRING(D FROM CHAR_LENGTH(U) + 3);
        ELSE
        BEGIN
            D = SUBSTRING(D FROM 3);
            YABANCI = TRUE;
        END
    END
    ELSE IF (U <> '' AND CHAR_LENGTH(D) = CHAR_LENGTH(U) + 10 AND D STARTING WITH U) THEN
        D = SUBSTRING(D FROM CHAR_LENGTH(U) + 1);
    IF (NOT YABANCI AND D STARTING WITH '0') THEN
        D = SUBSTRING(D FROM 2);
    IF (CHAR_LENGTH(D) < 7) THEN
        RETURN NULL;
    RETURN D;
END^
SET TERM ; ^

COMMIT;

/* The keys of the customers' telephone numbers, one row per number that has
   one (SIRA: which of TELEFON_1..6). Kept by the CARI triggers; a caller is
   looked up by key in one indexed statement. */
CREATE TABLE CARI_TELEFON (
    CARI_ID         INTEGER NOT NULL,
    SIRA            SMALLINT NOT NULL,
    ANAHTAR         VARCHAR(50) NOT NULL,
    CONSTRAINT PK_CARI_TELEFON PRIMARY KEY (CARI_ID, SIRA)
);

COMMIT;

/* Callers by key; the primary key serves a customer's own rows. */
CREATE INDEX CARI_TELEFON_ANAHTAR ON CARI_TELEFON (ANAHTAR);

COMMIT;

SET TERM ^ ;
/* Customers: the keys of the six telephone numbers follow the numbers. */
CREATE TRIGGER CARI_TELEFON_AIUD0 FOR CARI
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 10
AS
DECLARE VARIABLE K VARCHAR(50);
BEGIN
    IF (UPDATING) THEN
        IF (NEW.ID IS NOT DISTINCT FROM OLD.ID
            AND NEW.TELEFON_1 IS NOT DISTINCT FROM OLD.TELEFON_1
            AND NEW.TELEFON_2 IS NOT DISTINCT FROM OLD.TELEFON_2
            AND NEW.TELEFON_3 IS NOT DISTINCT FROM OLD.TELEFON_3
            AND NEW.TELEFON_4 IS NOT DISTINCT FROM OLD.TELEFON_4
            AND NEW.TELEFON_5 IS NOT DISTINCT FROM OLD.TELEFON_5
            AND NEW.TELEFON_6 IS NOT DISTINCT FROM OLD.TELEFON_6) THEN
            EXIT;
    IF (NOT INSERTING) THEN
        DELETE FROM CARI_TELEFON WHERE CARI_ID = OLD.ID;
    IF (NOT DELETING) THEN
    BEGIN
        K = TELEFON_ANAHTARI(NEW.TELEFON_1, '90');
        IF (K IS NOT NULL) THEN
            INSERT INTO CARI_TELEFON (CARI_ID, SIRA, ANAHTAR) VALUES (NEW.ID, 1, :K);
        K = TELEFON_ANAHTARI(NEW.TELEFON_2, '90');
        IF (K IS NOT NULL) THEN
            INSERT INTO CARI_TELEFON (CARI_ID, SIRA, ANAHTAR) VALUES (NEW.ID, 2, :K);
        K = TELEFON_ANAHTARI(NEW.TELEFON_3, '90');
        IF (K IS NOT NULL) THEN
            INSERT INTO CARI_TELEFON (CARI_ID, SIRA, ANAHTAR) VALUES (NEW.ID, 3, :K);
        K = TELEFON_ANAHTARI(NEW.TELEFON_4, '90');
        IF (K IS NOT NULL) THEN
            INSERT INTO CARI_TELEFON (CARI_ID, SIRA, ANAHTAR) VALUES (NEW.ID, 4, :K);
        K = TELEFON_ANAHTARI(NEW.TELEFON_5, '90');
        IF (K IS NOT NULL) THEN
            INSERT INTO CARI_TELEFON (CARI_ID, SIRA, ANAHTAR) VALUES (NEW.ID, 5, :K);
        K = TELEFON_ANAHTARI(NEW.TELEFON_6, '90');
        IF (K IS NOT NULL) THEN
            INSERT INTO CARI_TELEFON (CARI_ID, SIRA, ANAHTAR) VALUES (NEW.ID, 6, :K);
    END
END^
SET TERM ; ^

COMMIT;

/* The keys of the numbers stored so far. */
INSERT INTO CARI_TELEFON (CARI_ID, SIRA, ANAHTAR)
SELECT ID, SIRA, ANAHTAR FROM (
    SELECT ID, 1 AS SIRA, TELEFON_ANAHTARI(TELEFON_1, '90') AS ANAHTAR FROM CARI
    UNION ALL SELECT ID, 2, TELEFON_ANAHTARI(TELEFON_2, '90') FROM CARI
    UNION ALL SELECT ID, 3, TELEFON_ANAHTARI(TELEFON_3, '90') FROM CARI
    UNION ALL SELECT ID, 4, TELEFON_ANAHTARI(TELEFON_4, '90') FROM CARI
    UNION ALL SELECT ID, 5, TELEFON_ANAHTARI(TELEFON_5, '90') FROM CARI
    UNION ALL SELECT ID, 6, TELEFON_ANAHTARI(TELEFON_6, '90') FROM CARI
) K
WHERE ANAHTAR IS NOT NULL;

COMMIT;
