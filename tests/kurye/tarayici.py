#!/usr/bin/env python3
"""Drives the drivers' page in Debian's chromium, headless, at a phone's
window size: logs in, lists the orders shown, marks one delivered with a
payment and empties taken back on its own page (the list refreshes
itself, the form does not), and saves a screenshot of each page.

Arguments: the page's address, the Base64 SHA-256 of the service's public
key (the one certificate the browser is told to trust), a folder for the
screenshots, the name, the PIN, the order to deliver, its empties field,
the empties, the amount and the payment type's text. Prints one JSON
object with what the browser saw."""

import json
import os
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select, WebDriverWait


def main():
    url, spki, shots, name, pin, order, empties_field, empties, amount, payment = sys.argv[1:11]
    profile = tempfile.mkdtemp(prefix="velora-chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for arg in ("--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--window-size=390,844",
                "--user-data-dir=" + profile, "--ignore-certificate-errors-spki-list=" + spki):
        options.add_argument(arg)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    seen = {}
    try:
        wait = WebDriverWait(driver, 30)
        driver.get(url + "giris")
        seen["login_title"] = driver.title
        driver.save_screenshot(os.path.join(shots, "giris.png"))
        driver.find_element(By.NAME, "ad").send_keys(name)
        driver.find_element(By.NAME, "pin").send_keys(pin)
        driver.find_element(By.CSS_SELECTOR, "form button").click()
        wait.until(lambda d: d.find_elements(By.CSS_SELECTOR, "section.siparis") or "Kurye Girişi" not in d.title)
        seen["orders"] = [s.get_attribute("id") for s in driver.find_elements(By.CSS_SELECTOR, "section.siparis")]
        seen["width"] = driver.execute_script("return document.documentElement.scrollWidth")
        seen["viewport"] = driver.execute_script("return window.innerWidth")
        driver.save_screenshot(os.path.join(shots, "siparisler.png"))

        seen["list_refresh"] = [m.get_attribute("content")
                                for m in driver.find_elements(By.CSS_SELECTOR, "meta[http-equiv='refresh']")]

        card = driver.find_element(By.ID, "s" + order)
        card.find_element(By.CSS_SELECTOR, "a.teslim").click()
        wait.until(lambda d: d.find_elements(By.CSS_SELECTOR, "form.teslim"))
        seen["form_refresh"] = len(driver.find_elements(By.CSS_SELECTOR, "meta[http-equiv='refresh']"))
        form = driver.find_element(By.CSS_SELECTOR, "form.teslim")
        field = form.find_element(By.NAME, "tutar")
        field.clear()
        field.send_keys(amount)
        Select(form.find_element(By.NAME, "odeme")).select_by_visible_text(payment)
        bos = form.find_element(By.NAME, empties_field)
        bos.clear()
        bos.send_keys(empties)
        driver.save_screenshot(os.path.join(shots, "teslim.png"))
        form.find_element(By.CSS_SELECTOR, "button").click()
        wait.until(lambda d: d.find_elements(By.CSS_SELECTOR, "p.mesaj"))
        seen["message"] = driver.find_element(By.CSS_SELECTOR, "p.mesaj").text
        seen["after"] = [s.get_attribute("id") for s in driver.find_elements(By.CSS_SELECTOR, "section.siparis")]
        driver.save_screenshot(os.path.join(shots, "sonra.png"))
        cookies = driver.get_cookies()
        seen["cookie"] = [{k: c.get(k) for k in ("name", "httpOnly", "secure", "sameSite")} for c in cookies]
    finally:
        driver.quit()
    print(json.dumps(seen, ensure_ascii=False))


if __name__ == "__main__":
    main()
