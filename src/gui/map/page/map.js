// The map page: spots as pins and clusters, from the program through its
// channel. Every text that comes from the directory is set as text (the
// DOM's textContent, an element's title), never as markup or code.
'use strict';

(function () {
  const note = document.getElementById('note');
  const credit = document.getElementById('credit');
  const map = L.map('map', {
    zoomControl: true,
    attributionControl: false,
    worldCopyJump: false,
    minZoom: 1,
    maxZoom: 19,
    maxBounds: [[-90, -220], [90, 220]],
  });
  window.spotMap = { map: map };

  const pinIcon = L.icon({
    iconUrl: 'leaflet/images/marker-icon.png',
    iconRetinaUrl: 'leaflet/images/marker-icon-2x.png',
    shadowUrl: 'leaflet/images/marker-shadow.png',
    iconSize: [25, 41], iconAnchor: [12, 41], popupAnchor: [1, -34], shadowSize: [41, 41],
    className: 'spot-pin',
  });
  const currentIcon = L.icon(Object.assign({}, pinIcon.options, { className: 'spot-pin spot-current' }));

  function showNote(text) {
    note.textContent = text;
    note.hidden = !text;
  }

  function clusterIcon(count) {
    const size = count < 10 ? 'small' : count < 100 ? 'medium' : 'large';
    const outer = document.createElement('div');
    const inner = document.createElement('span');
    inner.textContent = String(count);
    outer.appendChild(inner);
    return L.divIcon({ html: outer, className: 'marker-cluster marker-cluster-' + size, iconSize: L.point(40, 40) });
  }

  function popupFor(info) {
    const box = document.createElement('div');
    box.className = 'spot-popup';
    const name = document.createElement('b');
    name.textContent = info.name;
    box.appendChild(name);
    for (const [label, value] of [['钓场规模', info.scale], ['鱼情', info.fish], ['具体地址', info.address]]) {
      if (!value) continue;
      const line = document.createElement('div');
      line.textContent = label + '：' + value;
      box.appendChild(line);
    }
    return box;
  }

  new QWebChannel(qt.webChannelTransport, function (channel) {
    const bridge = channel.objects.bridge;
    const config = bridge.config;
    window.spotMap.bridge = bridge;
    credit.textContent = config.attribution || '';
    if (config.note) showNote(config.note);

    if (config.tiles) {
      let loaded = 0;
      const tiles = L.tileLayer(config.tiles, {
        subdomains: 'abc',
        minZoom: 1,
        maxZoom: 19,
        minNativeZoom: config.minNativeZoom,
        maxNativeZoom: config.maxNativeZoom,
        noWrap: true,
        detectRetina: false,
      });
      tiles.on('tileload', function () {
        loaded += 1;
        if (note.dataset.kind === 'tiles') showNote('');
      });
      tiles.on('tileerror', function () {
        if (loaded > 0 || config.note) return;
        note.dataset.kind = 'tiles';
        showNote(config.offlineNote);
      });
      tiles.addTo(map);
    }
    map.setView([config.latitude, config.longitude], config.zoom);

    // The program's clusters, and the single spots of the view. Markercluster
    // draws spots that lie within a few pixels of each other as one and, at
    // the last zoom, spreads spots that share a point around it.
    const clusters = L.layerGroup().addTo(map);
    const pins = L.markerClusterGroup({
      maxClusterRadius: 24, showCoverageOnHover: false, spiderfyOnMaxZoom: true, chunkedLoading: true,
    }).addTo(map);
    const shownPins = new Map(); // spot -> its marker, kept while in view so an open popup stays
    let current = null;

    function choose(spot, marker) {
      bridge.pinClicked(spot);
      bridge.describe(spot, function (info) {
        if (info && info.name !== undefined) marker.bindPopup(popupFor(info)).openPopup();
      });
    }

    function pinFor(m) {
      const marker = L.marker([m.lat, m.lng], { icon: pinIcon, keyboard: false, title: m.name || '' });
      marker.spot = m.spot;
      marker.on('click', function () { choose(m.spot, marker); });
      marker.on('add', function () { marker.getElement().dataset.spot = m.spot; });
      return marker;
    }

    bridge.markersChanged.connect(function (list) {
      clusters.clearLayers();
      const wanted = new Map();
      for (const m of list) {
        if (m.count === 1) {
          wanted.set(m.spot, m);
          continue;
        }
        const cluster = L.marker([m.lat, m.lng], { icon: clusterIcon(m.count), keyboard: false });
        cluster.on('click', function () {
          const bounds = L.latLngBounds([m.south, m.west], [m.north, m.east]);
          if (map.getZoom() >= map.getMaxZoom()) map.setView([m.lat, m.lng], map.getMaxZoom());
          else map.fitBounds(bounds, { maxZoom: map.getZoom() + 3 });
        });
        cluster.on('add', function () { cluster.getElement().dataset.count = m.count; });
        clusters.addLayer(cluster);
      }
      const gone = [];
      for (const [spot, marker] of shownPins) {
        const m = wanted.get(spot);
        if (m && marker.getLatLng().equals([m.lat, m.lng])) {
          wanted.delete(spot);
          continue;
        }
        gone.push(marker);
        shownPins.delete(spot);
      }
      pins.removeLayers(gone);
      const added = [];
      for (const m of wanted.values()) {
        const marker = pinFor(m);
        shownPins.set(m.spot, marker);
        added.push(marker);
      }
      pins.addLayers(added);
    });

    // What the map holds, as Leaflet has it: for the program's tests.
    window.spotMap.shown = function () {
      const result = [];
      for (const marker of shownPins.values()) {
        const at = marker.getLatLng();
        result.push({ spot: marker.spot, lat: at.lat, lng: at.lng, title: marker.options.title });
      }
      clusters.eachLayer(function (c) {
        const at = c.getLatLng();
        result.push({ count: Number(c.getElement() ? c.getElement().dataset.count : 0), lat: at.lat, lng: at.lng });
      });
      return result;
    };

    bridge.currentChanged.connect(function (spot, lat, lng, centre) {
      if (current && current.spot !== spot) { map.removeLayer(current); current = null; }
      if (!spot) return;
      if (current) {
        current.setLatLng([lat, lng]);
      } else {
        current = L.marker([lat, lng], { icon: currentIcon, keyboard: false, zIndexOffset: 1000 });
        current.spot = spot;
        current.on('click', function () { choose(spot, current); });
        current.addTo(map);
        current.getElement().dataset.current = spot;
      }
      if (centre) map.panTo([lat, lng]);
    });

    bridge.fitTo.connect(function (west, south, east, north) {
      if (west === east && south === north) map.setView([south, west], Math.max(map.getZoom(), 13));
      else map.fitBounds([[south, west], [north, east]], { padding: [30, 30], maxZoom: 15 });
    });

    if (config.pick) {
      let picked = null;
      const place = function (latlng, tell) {
        if (!picked) {
          picked = L.marker(latlng, { icon: currentIcon, draggable: true, keyboard: false }).addTo(map);
          window.spotMap.picked = picked;
          picked.on('dragend', function () {
            const at = picked.getLatLng();
            bridge.picked(at.lat, at.lng);
          });
          picked.getElement().dataset.picked = '1';
        } else {
          picked.setLatLng(latlng);
        }
        if (tell) bridge.picked(latlng.lat, latlng.lng);
      };
      if (config.hasStart) place(L.latLng(config.latitude, config.longitude), false);
      map.on('click', function (e) { place(e.latlng, true); });
    } else {
      map.on('click', function (e) { bridge.clicked(e.latlng.lat, e.latlng.lng); });
    }

    function tellView() {
      const b = map.getBounds();
      bridge.viewChanged(map.getZoom(), b.getWest(), b.getSouth(), b.getEast(), b.getNorth());
    }
    map.on('moveend', tellView);
    tellView();
    bridge.ready();
  });
})();
