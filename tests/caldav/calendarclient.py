#!/usr/bin/python3
"""An independent CalDAV client for the publishing tests, on python3-caldav.

  calendarclient.py URL USER PASSWORD make          creates the calendar collection URL
  calendarclient.py URL USER PASSWORD list          one JSON object a line per resource
  calendarclient.py URL USER PASSWORD put UID SUMMARY   stores a single event of its own under UID
  calendarclient.py URL USER PASSWORD edit UID SUMMARY  changes the summary of the resource holding UID
  calendarclient.py URL USER PASSWORD delete UID        removes the resource holding UID
"""
import json
import sys
import urllib.parse

import caldav
import icalendar


def main():
    url, user, password, command = sys.argv[1:5]
    client = caldav.DAVClient(url, username=user or None, password=password or None)
    if command == "make":
        # Radicale makes the user's own collection when the user first asks for its principal.
        root = caldav.DAVClient(urllib.parse.urljoin(url, "/"), username=user or None, password=password or None)
        root.principal()
        answer = client.mkcalendar(url)
        if answer.status >= 300:
            sys.exit(f"MKCALENDAR {url}: {answer.status}")
        return
    calendar = client.calendar(url=url)
    if command == "list":
        for event in calendar.events():
            parsed = icalendar.Calendar.from_ical(event.data)
            for component in parsed.walk("VEVENT"):
                alarms = [
                    [str(a.get("ACTION")), int(a.decoded("TRIGGER").total_seconds()), str(a.get("DESCRIPTION"))]
                    for a in component.walk("VALARM")
                ]
                print(json.dumps({
                    "href": urllib.parse.unquote(str(event.url.path).rsplit("/", 1)[-1]),
                    "uid": str(component.get("UID")),
                    "summary": str(component.get("SUMMARY")),
                    "sequence": int(component.get("SEQUENCE", 0)),
                    "start": component.decoded("DTSTART").strftime("%Y-%m-%dT%H:%M:%S"),
                    "rrule": component.get("RRULE").to_ical().decode() if component.get("RRULE") else "",
                    "alarms": alarms,
                }, ensure_ascii=False))
    elif command == "put":
        uid, summary = sys.argv[5:7]
        calendar.save_event(
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//tests//independent//EN\r\nBEGIN:VEVENT\r\n"
            f"UID:{uid}\r\nDTSTAMP:20261201T000000Z\r\nDTSTART:20261225T200000Z\r\n"
            f"DURATION:PT1H\r\nSUMMARY:{summary}\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
    elif command == "edit":
        uid, summary = sys.argv[5:7]
        event = calendar.event_by_uid(uid)
        event.icalendar_instance.walk("VEVENT")[0]["SUMMARY"] = summary
        event.save()
    elif command == "delete":
        calendar.event_by_uid(sys.argv[5]).delete()
    else:
        sys.exit("unknown command " + command)


if __name__ == "__main__":
    main()
