/* Brings an existing company database up to the customers' latest orders
   of this version: a descending index of the orders by customer and date,
   from which the engine reads a customer's latest order date in one step
   down the index (the customer list's "Sipariş Vermeyenler" views and its
   last-order columns) instead of walking the customer's orders. Applied by
   the program at login as upgrade step 7 (data/Upgrade), after a backup,
   while no other workstation has the company open. New companies get it
   from the template. */

CREATE DESCENDING INDEX SIPARIS_CARI_ID_TARIH_SON ON SIPARIS (CARI_ID, TARIH);

COMMIT;
