#!/usr/bin/env python3
"""Writes the seed corpora of fuzz/corpus/: pieces of the receiver captures in tests/data and
the cases of the unit tests' tables, a few hundred bytes to a few kilobytes each. Run it from
anywhere after changing it; the seeds it writes are committed."""
import pathlib
import shutil

ROOT = pathlib.Path(__file__).resolve().parent.parent
CORPUS = ROOT / "fuzz" / "corpus"
LOGS = ROOT / "tests" / "data" / "nmea-logs"
DRIVES = ROOT / "tests" / "data" / "nmea-drives"


def sentence(body: str) -> bytes:
    data = body.encode("latin-1")
    checksum = 0
    for b in data:
        checksum ^= b
    return b"$" + data + b"*%02X\r\n" % checksum


def log_piece(path: pathlib.Path, start_marker: bytes, size: int) -> bytes:
    """About size bytes of whole lines from the first line holding start_marker."""
    data = path.read_bytes()
    at = data.find(start_marker)
    at = data.rfind(b"\n", 0, at) + 1 if at > 0 else 0
    end = data.find(b"\n", at + size)
    return data[at:] if end < 0 else data[at:end + 1]


GGA = "GPGGA,083559.25,5545.205,N,03737.100,E,1,07,1.2,1234.5,M,14.0,M,,"
RMC = "GPRMC,083559.25,A,5545.205,N,03737.100,E,010.0,045.0,150608,,,A"
VTG = "GNVTG,054.7,T,034.4,M,005.5,N,010.2,K"

# Sentences of the decoding and line assembly tests.
TABLE_SENTENCES = {
    "gga": sentence(GGA),
    "rmc": sentence(RMC),
    "vtg": sentence(VTG),
    "vtg-no-fix": sentence("GPVTG,,T,,M,,N,,K,N"),
    "gga-no-fix": sentence("GPGGA,083559.25,5545.205,N,03737.100,E,0,07,1.2,1234.5,M,14.0,M,,"),
    "gga-high-hemisphere": sentence("GPGGA,,5545.205,n,03737.100,\xC2,1,,,1,M"),
    "gga-long-altitude": sentence("GPGGA,,5545.205,N,03737.100,E,1,,,000000000000000001234,M"),
    "gga-long-minutes": sentence("GPGGA,,5545.2050000000000000000000000000,S,03737.100,E,1,,,5,M"),
    "rmc-void": sentence("GPRMC,083559.25,V,5545.205,N,03737.100,E,010.0,045.0,150608,,,A"),
    "rmc-end-of-century": sentence("GPRMC,235958.5,A,,,,,,,311299"),
    "rmc-no-date": sentence("GPRMC,,A,5545.205,N,03737.100,E,,,,,,A"),
    "rmc-nan-speed": sentence("GPRMC,083559.25,A,5545.205,N,03737.100,E,nan,045.0,150608,,,A"),
    "rmc-negative-speed": sentence("GPRMC,083559.25,A,5545.205,N,03737.100,E,-19.0,045.0,150608,,,A"),
    "rmc-lower-case": sentence("gprmc,083559,A,5545.205,N,03737.100,E,0,0,230394,,,A"),
    "vtg-inf-knots": sentence("GPVTG,054.7,T,,M,inf,N,,K,A"),
    "vtg-malformed": sentence("GPVTG,x1,T,,M,-,N,,K"),
    "gsv": sentence("GPGSV,3,1,11,03,03,111,00,04,15,270,00"),
    "long-127": sentence(GGA + "9" * (127 - 5 - len(GGA))),
    "high-bytes": sentence("GPTXT,\xC0\xFF\x80,\xB0"),
    "cr-inside": sentence("GP\rXX,1"),
}

# Line assembly cases: bad checksums, bytes that end a line, restarts.
TABLE_STREAMS = {
    "lf-without-cr": sentence(GGA)[:-2] + b"\n",
    "wrong-checksum": sentence(GGA)[:-5] + b"F0\r\n",
    "no-star": b"$" + GGA.encode() + b"\r\n",
    "nul-in-line": b"$GPGGA,\x00,1\r\n",
    "dollar-restarts": b"$GPRMC,12$GPG" + sentence(GGA),
    "garbage-first": b"garbage" + sentence(GGA),
    "one-of-each": sentence(GGA) + sentence(RMC) + sentence(VTG),
}

RECEIVER_LOGS = {
    "ublox-8-garbage": (LOGS / "ublox-8.log", b"&\t", 1200),
    "nmea-rtk": (LOGS / "nmea-rtk.log", b"$", 1500),
    "cat-ms352-lf-only": (LOGS / "cat-ms352.log", b"$", 1200),
    "bt451-mixed-ends": (LOGS / "bt451.log", b"$", 1200),
    "quectel-l76k": (LOGS / "quectel-l76k-nmea.log", b"$", 1200),
    "skytraq-dgps": (LOGS / "skytraq-dgps.log", b"$", 1200),
    "garmin-10x": (LOGS / "garmin-10x.log", b"$", 1000),
    "unicore-um621": (LOGS / "unicore-um621.log", b"$", 1200),
    "beidou-bd": (LOGS / "beidou-bd.log", b"$", 1000),
}


def rmc_at(t: float, kmh: float, day: str = "150624", lat: str = "5545.1300", lon: str = "03737.5800") -> bytes:
    seconds = int(t)
    hh, mm, ss = 12 + seconds // 3600, seconds // 60 % 60, seconds % 60
    hundredths = round((t - seconds) * 100)
    return sentence("GPRMC,%02d%02d%02d.%02d,A,%s,N,%s,E,%.3f,0.0,%s,,,A"
                    % (hh, mm, ss, hundredths, lat, lon, kmh / 1.852, day))


def standing_start() -> bytes:
    """A second at rest, then 5 Hz fixes of an even 4 m/s^2 up to 130 km/h and on at that
    speed: a run to 100 km/h and over 402 m."""
    out = b""
    t = 0.0
    for _ in range(5):
        out += rmc_at(t, 0.0)
        t = round(t + 0.2, 2)
    speed = 0.0
    while t < 19.0:
        speed = min(speed + 4.0 * 0.2 * 3.6, 130.0)
        out += rmc_at(t, speed)
        t = round(t + 0.2, 2)
    return out


def gap_with_positions() -> bytes:
    """A tunnel: ten minutes without a fix, then a fix 5 km further on."""
    return (rmc_at(0, 60.0) + rmc_at(1, 60.0) + rmc_at(601, 60.0, lat="5547.8300")
            + sentence("GPGGA,120001.00,5545.1300,N,03737.5800,E,1,07,1.2,150.0,M,14.0,M,,"))


def write(target: str, seeds: dict) -> None:
    directory = CORPUS / target
    shutil.rmtree(directory, ignore_errors=True)
    directory.mkdir(parents=True)
    for name, data in seeds.items():
        (directory / name).write_bytes(data)


def utf16(text: str, big_endian: bool) -> bytes:
    return (b"\xFE\xFF" + text.encode("utf-16-be")) if big_endian else (b"\xFF\xFE" + text.encode("utf-16-le"))


TRIP_STATE = ("# Verstel's trip values, kept from one start to the next.\n"
              "version = 1\n"
              "odometer1_km = 1234.5678\n"
              "odometer2_km = 0.30000000000000004\n"
              "odometer3_km = 17\n"
              "max_speed_kmh = 187.3\n"
              "max_accel_mps2 = 4.123456789\n"
              "min_accel_mps2 = -7.25\n"
              "best_time_to_speed_s = 8.7\n"
              "target_speed_kmh = 100\n"
              "best_time_over_distance_s = 15.3\n"
              "target_distance_m = 402\n"
              "last_position_deg = 55.75216666666667 37.626333333333335\n"
              "last_fix_utc = 2024-06-15T12:00:01.500Z\n"
              "end\n")


def trip_state_with(key: str, line: str) -> bytes:
    """The typical trip state file with the line of key replaced (removed when line is empty)."""
    lines = TRIP_STATE.splitlines(keepends=True)
    out = [(line + "\n" if line else "") if l.startswith(key + " = ") else l for l in lines]
    return "".join(out).encode()


def trip_state_seeds() -> dict:
    """The trip state files of the text's unit tests: whole, hand-edited and damaged."""
    typical = TRIP_STATE.encode()
    return {
        "typical": typical,
        "new-trip": ("version = 1\nodometer1_km = 0\nodometer2_km = 0\nodometer3_km = 0\nmax_speed_kmh = 0\n"
                     "max_accel_mps2 = 0\nmin_accel_mps2 = 0\nbest_time_to_speed_s = 99.9\n"
                     "target_speed_kmh = 100\nbest_time_over_distance_s = 99.9\ntarget_distance_m = 402\n"
                     "last_position_deg = none\nlast_fix_utc = none\nend\n").encode(),
        "largest-values": ("version = 1\nodometer1_km = 10000000\nodometer2_km = 5e-324\nodometer3_km = -0\n"
                           "max_speed_kmh = 100000\nmax_accel_mps2 = 1000000\nmin_accel_mps2 = -1000000\n"
                           "best_time_to_speed_s = 0\ntarget_speed_kmh = -5\nbest_time_over_distance_s = 99.9\n"
                           "target_distance_m = 2147483647\nlast_position_deg = -90 -180\n"
                           "last_fix_utc = 9999-12-31T23:59:59.999Z\nend\n").encode(),
        "hand-edited-crlf": ("\r\n# mine\r\n  version=1 \r\nlast_fix_utc=none\r\n"
                             "last_position_deg =\t-33.5   151.25\r\ntarget_distance_m = 201\r\n\r\n"
                             "target_speed_kmh = 60\r\nbest_time_over_distance_s = 11\r\n"
                             "best_time_to_speed_s = 5.5\r\nmin_accel_mps2 = -0\r\nmax_accel_mps2 = 3\r\n"
                             "max_speed_kmh = 90\r\nodometer3_km = 3\r\nodometer2_km = 2\r\n"
                             "odometer1_km = 1e3\r\nend").encode(),
        "empty": b"",
        "settings-file": b"[Config]\nGPS=1,4800\n",
        "newer-version": b"version = 2\n" + typical[typical.find(b"odometer1"):],
        "cut-in-a-number": typical[:typical.find(b"odometer2_km = 0.3") + 18],
        "cut-inside-end": typical[:-2],
        "nan": trip_state_with("odometer1_km", "odometer1_km = nan"),
        "absurd-distance": trip_state_with("odometer1_km", "odometer1_km = 1e300"),
        "decimal-comma": trip_state_with("odometer1_km", "odometer1_km = 12,5"),
        "missing-target": trip_state_with("target_distance_m", ""),
        "given-twice": trip_state_with("odometer1_km", "odometer1_km = 1\nodometer1_km = 2"),
        "text-after-end": typical + b"odometer1_km = 5\n",
        "no-such-date": trip_state_with("last_fix_utc", "last_fix_utc = 2023-02-29T12:00:00.000Z"),
        "one-coordinate": trip_state_with("last_position_deg", "last_position_deg = 55.7"),
        "control-bytes": trip_state_with("odometer1_km", "odometer1_km = \x01" + "9" * 60 + "x"),
    }


CAMERAS_HEADER = b"X,Y,TYPE,SPEED,DIRTYPE,DIRECTION\n"


def camera_file_seeds() -> dict:
    """A camera line to append, a NUL and the file, from the cameras file's unit tests."""
    moscow = b"37.618423,55.751244,1,60,1,90"
    files = {
        "header-and-two": CAMERAS_HEADER + b"1,2,1,0,0,0\n3,4,1,0,0,0\n",
        "lower-case-header-crlf": b" x, y ,type,speed,dirtype,direction\r\n1,2,1,0,0,0\r\n",
        "bom-header": b"\xEF\xBB\xBF" + CAMERAS_HEADER + b"1,2,1,0,0,0\n",
        "blank-lines": b"\n\nX,Y,TYPE,SPEED,DIRTYPE,DIRECTION\n\n1,2,1,0,0,0\n  \n",
        "no-line-end": CAMERAS_HEADER + b"1,2,1,0,0,0\n3,4,1,0,0,0",
        "damaged-lines": CAMERAS_HEADER + b"1,2,1,0,0,0\nbroken\n3,4,9,0,0,0\n5,6,1,0,0,0\n",
        "header-after-camera": b"1,2,1,0,0,0\nX,Y,TYPE,SPEED,DIRTYPE,DIRECTION\n",
        "cut-last-line": CAMERAS_HEADER + b"1,2,1,0,0,0\n3,4,1,",
        "nul-bytes": b"1,2,1,0,0,0\n\0\0\0\n3,4,1,0,0,0\n",
        "ranges": b"180,-90,1,999,0,0\n-70,-33,3,40,2,180\n11.5,48.1,4,120,1,359.5\n11.5,48.1,1,0,1,360\n",
        "empty": b"",
        "utf16le": b"\xFF\xFE" + "X,Y,TYPE,SPEED,DIRTYPE,DIRECTION\r\n1,2,1,0,0,0\r\n".encode("utf-16-le"),
        "utf16be-damaged": b"\xFE\xFF" + "1,2,1,0,0,0\n".encode("utf-16-be") + b"\xD8\x00",
        "near-the-new-one": CAMERAS_HEADER + b"37.618423,55.751244,1,60,1,90\r\nnot a camera\n"
        b"37.618823,55.751244,1,60,1,90\n37.620000,55.751244,1,60,1,90\n37.618423,55.751244,2,0,0,0",
        "cp1251": b"\xCA\xE0\xEC\xE5\xF0\xFB\n1,2,1,0,0,0\n",
    }
    seeds = {name: moscow + b"\0" + data for name, data in files.items()}
    seeds["no-file"] = moscow
    seeds["no-file-bad-line"] = b"nan,55.7,1,60,1,90"
    seeds["south-west-both-ways"] = b"-70.6693,-33.4489,2,0,2,270\0" + CAMERAS_HEADER
    # A finding, kept: removing the first camera took the byte-order mark with it, and the next
    # line, which began with a mark of its own, read as a camera.
    # A finding, kept: a source decoded before its scan passed over a second byte-order mark.
    seeds["finding-import-two-marks"] = b"\0\xEF\xBB\xBF\xEF\xBB\xBF1,1,1,1,1,1"
    seeds["finding-second-byte-order-mark"] = (b"1,2,1,0,0,0\0\xEF\xBB\xBF1,2,1,0,0,0\n"
                                               b"\xEF\xBB\xBF3,4,1,0,0,0\n")
    return seeds


def osm_node(lat: str, lon: str, tags: list) -> str:
    xml = ('  <node id="1" version="2" timestamp="2024-01-01T00:00:00Z" lat="%s" lon="%s"' % (lat, lon))
    if not tags:
        return xml + "/>\n"
    xml += ">\n"
    for k, v in tags:
        xml += '    <tag k="%s" v="%s"/>\n' % (k, v)
    return xml + "  </node>\n"


def osm(body: str) -> bytes:
    return ("<?xml version='1.0' encoding='UTF-8'?>\n<osm version=\"0.6\" generator=\"osmium/1.14.0\">\n"
            '  <bounds minlat="55" minlon="37" maxlat="56" maxlon="38"/>\n' + body + "</osm>\n").encode()


def osm_seeds() -> dict:
    """Extracts of the import's unit tests: tagged and untagged cameras, entities, damage."""
    cam = ("highway", "speed_camera")
    tagged = osm(
        osm_node("55.7000000", "37.6000000", [cam, ("maxspeed", "60"), ("direction", "NE")])
        + osm_node("55.7100000", "37.6100000", [cam, ("direction", "270"), ("maxspeed", "30 mph")])
        + osm_node("55.7200000", "37.6200000", [cam, ("direction", "90;270")])
        + osm_node("55.7300000", "37.6300000", [cam, ("maxspeed", "RU:urban")])
        + osm_node("55.7400000", "37.6400000", [cam, ("direction", "forward"), ("maxspeed", "none")])
        + osm_node("55.7500000", "37.6500000", [("amenity", "bench")]) + osm_node("55.7600000", "37.6600000", [])
        + osm_node("55.7700000", "north", [cam])
        + '  <way id="9"><nd ref="1"/><tag k="highway" v="speed_camera"/></way>\n'
        + '  <!-- <node lat="1" lon="1"><tag k="highway" v="speed_camera"/></node> -->\n')
    return {
        "tagged-and-untagged": tagged,
        "limits-and-directions": osm(
            osm_node("-33.5", "151.25", [cam, ("maxspeed", "60 km/h"), ("direction", "359.9999999")])
            + osm_node("90", "-180", [cam, ("maxspeed", "999"), ("direction", "NNW;SSE")])
            + osm_node("0", "0", [cam, ("maxspeed", "60;80"), ("direction", "0-90")])),
        "entities-and-quotes": b"<osm><node lat='55.1' lon=\"37.2\"><tag k='highway' v=\"speed&#x5F;camera\"/>"
        b"<tag k=\"maxspeed\" v='&#54;&#48;'/><tag k='direction' v='&quot;E&quot;'/></node></osm>",
        "doctype-and-cdata": b"<!DOCTYPE osm [ <!ENTITY a 'b'> ]>\n<osm><![CDATA[<node>]]>"
        b"<?pi x?><node lat='1' lon='2'><tag k='highway' v='speed_camera'/></node></osm>",
        "node-then-way": b"<osm><node lat='1' lon='2'><tag k='highway' v='speed_camera'/>"
        b"<way><tag k='maxspeed' v='50'/></way></osm>",
        "comment-not-closed": b"<osm>\n<!-- cut",
        "tag-not-closed": b"<osm>\n\n<node lat=\"1\"",
        "value-not-closed": b"<osm>\n<node lat=\"1>\n</osm>",
        "value-without-quotes": b"<osm><node lat=1/>",
        "tag-without-name": b"<osm>\n< node/>",
        "end-tag-attributes": b"<osm></osm x=\"1\">",
        "lone-slash": b"<node/ >",
        "camera-text-not-xml": CAMERAS_HEADER + b"1,2,1,0,0,0\n",
    }


def main() -> None:
    logs = {name: log_piece(path, marker, size) for name, (path, marker, size) in RECEIVER_LOGS.items()}
    receiver = dict(TABLE_SENTENCES)
    receiver.update(TABLE_STREAMS)
    receiver.update(logs)
    write("fuzz_receiver_lines", receiver)

    json = (b'{"class":"VERSION","release":"3.22","rev":"3.22","proto_major":3,"proto_minor":14}\r\n'
            b'{"class":"DEVICES","devices":[{"class":"DEVICE","path":"/dev/ttyUSB0","activated":"x"}]}\r\n'
            b'{"class":"WATCH","enable":true,"json":false,"nmea":true}\r\n')
    write("fuzz_gpsd_filter", {
        "reply-then-sentences": b"\x00" + json + sentence(GGA) + sentence(RMC),
        "one-byte-reads": b"\x01" + json + sentence(RMC),
        "json-between-sentences": b"\x07" + sentence(GGA) + json + sentence(VTG),
        "brace-inside-a-line": b"\x10" + b"$GP{X,1*00\r\n{\n\n{",
        "log-as-gpsd-sends-it": b"\x00" + logs["nmea-rtk"][:800],
    })

    files = {
        "lf": b"[Config]\nGPS=3,9600\n",
        "crlf-comment": b"; settings\r\n[Config]\r\nGPS=3,9600\r\nCity=60,120\r\n",
        "cr-only": b"; old Mac\r[Config]\rCity=1,2\rGPS=3,9600\r",
        "blanks-and-quotes": b"  [ Config ]\n  GPS \t=  \"3 , 9600\"  \n;GPS=7\n#GPS=8\n",
        "utf8-bom": b"\xEF\xBB\xBF[Config]\r\nGPS=4,19200\r\n",
        "utf16le": utf16("; настройки\r\n[Config]\r\nGPS=6,38400\r\n", False),
        "utf16be": utf16("[Config]\nA=1\n", True),
        "cp1251": b"; \xCD\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE8\r\n[Config]\r\nGPS=2,9600\r\n",
        "utf16-lone-surrogate": b"\xFF\xFE[\x00C\x00]\x00\n\x00\x00\xD8A\x00=\x001\x00\n\x00",
        "utf16-odd-length": utf16("[Config]\nA=1\n", False) + b"\x00",
        "two-sections": b"[Config]\nA=1\n[Config]\nA=2\nGPS=5\n[Other]\nGPS=9,9",
    }
    writes = {
        "lf": "Config|GPS|5,4800\nConfig|City|70,130\nNew|Key|value\n",
        "crlf-comment": "config|gps|1,2\nConfig|Route|90,150\n",
        "cr-only": "Config|GPS|4,4800\nZ|Y|X\n",
        "blanks-and-quotes": "Config|GPS|3,9600\nConfig| GPS |x\n",
        "utf8-bom": "Config|GPS|скорость\n",
        "utf16le": "Config|GPS|скорость\nConfig|Odometer|1.000\n",
        "utf16be": "Config|A|2\nB|C|€\n",
        "cp1251": "Config|GPS|текст\nConfig|Sign|€\n",
        "utf16-lone-surrogate": "C|A|2\n",
        "utf16-odd-length": "Config|A|2\n",
        "two-sections": "Config|A|3\nOther|GPS|1\nconfig|new|\n",
    }
    profile = {name: writes[name].encode() + b"\x00" + data for name, data in files.items()}
    profile["no-file"] = "Config|GPS|3,9600\nSpeed|Mode|1\n".encode()
    profile["line-break-refused"] = b"Config|GPS|a\rb\n\x00[Config]\nGPS=1\n"
    # A finding, kept: a key added before the empty LF line of a file whose first line ends with
    # a lone CR was refused (the CR and the LF would have read back as one CRLF).
    profile["finding-cr-before-lf"] = b"\n\x00\r[\n\n"
    write("fuzz_profile_file", profile)

    write("fuzz_keypad_number", {name.replace(" ", "-"): text.encode() for name, text in {
        "zero": "0", "opened on a value": "120.000", "fraction": "0.5", "negative": "-3",
        "plus": "+7", "second point ends it": "1.2.3", "point first": ".25", "points only": "..5",
        "sign alone": "-", "past int32": "2147483648", "past uint32": "4294967296",
        "huge": "9" * 400, "tiny": "0." + "0" * 400 + "1", "letters": "Ввод", "empty": "",
    }.items()})

    write("fuzz_drive_log_name", {
        "valid-rmc": sentence("GPRMC,120001.00,A,5545.1300,N,03737.5800,E,30.918,359.6,150624,,,A"),
        "void-then-valid": sentence("GPRMC,120001.00,V,,,,,,,150624,,,N")
        + sentence("GPRMC,120002.00,A,5545.1300,N,03737.5800,E,30.918,359.6,150624,,,A"),
        "no-date": sentence("GPRMC,120001.00,A,5545.1300,N,03737.5800,E,30.918,359.6,,,,A"),
        "gga-only": sentence("GPGGA,120001.00,5545.1300,N,03737.5800,E,1,07,1.2,150.0,M,14.0,M,,"),
        "end-of-century": sentence("GPRMC,235958.5,A,,,,,,,311299"),
        "log": logs["quectel-l76k"],
        "garbage-then-fix": logs["ublox-8-garbage"],
    })

    munich = log_piece(DRIVES / "genivi-munich-gps.nmea", b"$GPRMC", 3000)
    write("fuzz_trip_replay", {
        "standing-start": b"\x00" + standing_start(),
        "standing-start-rollout": b"\x02" + standing_start(),
        "tunnel": b"\x00" + gap_with_positions(),
        "munich-lf-only": b"\x01" + munich,
        "receiver-log": b"\x00" + logs["nmea-rtk"],
        # A finding, kept: longitude minutes "3E507" made the odometers NaN after the gap.
        "finding-minutes-past-double-range": b"\x02$GPRMC,12.,A,3,N,0373E507,.8,0,.0,150624,A*57\r\n"
        b"$GPRMC1207.20,A,45.13,N,0.58,E,49.762,0.0,150624A*6C\r\n",
    })

    write("fuzz_trip_state", trip_state_seeds())
    write("fuzz_camera_file", camera_file_seeds())
    write("fuzz_osm_cameras", osm_seeds())


if __name__ == "__main__":
    main()
