-- Builds the session: a mono track with the VST3 and a stereo track with the LV2, both
-- recording a few seconds of the dummy backend's sines; checks the programs and the
-- values Ardour shows after insertion; sets a program and values through Ardour's
-- controls; saves. More snapshots keep one track audible, with and without Velora, for
-- the exports.

start_engine ()
if not create_session (config.folder, config.name, 48000) then fail ("could not create the session") end

local tracks = {
    { name = "mono", channels = 1, format = ARDOUR.PluginType.VST3, plugin = "Velora" },
    { name = "stereo", channels = 2, format = ARDOUR.PluginType.LV2, plugin = config.uri },
}

for _, t in ipairs (tracks) do
    local list = Session:new_audio_track (t.channels, t.channels, nil, 1, t.name, ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
    if list:size () ~= 1 then fail ("could not create the " .. t.name .. " track") end
    local track = list:front ()
    for c = 0, t.channels - 1 do
        track:input ():audio (c):disconnect_all ()
        track:input ():audio (c):connect ("system:capture_" .. (c + 1))
    end
    local proc = ARDOUR.LuaAPI.new_plugin (Session, t.plugin, t.format, "")
    if proc:isnil () then fail ("Ardour could not load Velora for the " .. t.name .. " track") end
    if not track:add_processor_by_index (proc, 0, nil, true) then fail ("could not insert Velora on " .. t.name) end
    track:rec_enable_control ():set_value (1, PBD.GroupControlDisposition.NoGroup)
end

-- Record the dummy backend's signal.
ARDOUR.LuaAPI.usleep (300000)
Session:maybe_enable_record (false)
Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep (config.record_seconds * 1000000)
Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep (1000000)
Session:disable_record (false, false)

for route in Session:get_tracks ():iter () do
    route:rec_enable_control ():set_value (0, PBD.GroupControlDisposition.NoGroup)
    if route:to_track ():playlist ():region_list ():size () ~= 1 then fail ("nothing was recorded on " .. route:name ()) end
end

local inserts = velora_inserts ()
if #inserts ~= 2 then fail ("expected Velora on two tracks, found " .. #inserts) end

for _, insert in ipairs (inserts) do
    check_programs (insert)
    -- The LV2's values reach Ardour's plug-in window as messages that only an open window
    -- reads (jalv's check covers them); here only the VST3's can be read.
    if insert.format == "VST3" then check_values (insert, {}, "after insertion") end
end

-- A program first (it sets every value), then the settings through Ardour's controls.
for _, insert in ipairs (inserts) do
    local preset = insert.plugin:preset_by_label (config.program)
    if not insert.plugin:load_preset (preset) then fail (insert.format .. ": could not load " .. config.program) end
    ARDOUR.LuaAPI.usleep (200000)
    for id, value in pairs (config.settings) do
        control_of (insert, id):set_value (value, PBD.GroupControlDisposition.NoGroup)
    end
end
ARDOUR.LuaAPI.usleep (500000)

for _, insert in ipairs (inserts) do check_values (insert, config.settings, "after setting") end

Session:save_state ("", false, false, false, false, false)

-- The export snapshots: one track alone reaches the master bus, once with Velora ("wet")
-- and once without it ("dry": what Velora receives, region fades included). The mono
-- track's panner is bypassed, so its signal reaches the left channel unchanged.
local function solo_snapshots (audible, format)
    for route in Session:get_tracks ():iter () do
        route:mute_control ():set_value (route:name () == audible and 0 or 1, PBD.GroupControlDisposition.NoGroup)
        if route:name () == "mono" then route:panner_shell ():set_bypassed (true) end
    end
    ARDOUR.LuaAPI.usleep (500000)
    for route in Session:get_tracks ():iter () do
        if route:muted () ~= (route:name () ~= audible) then fail ("could not mute all tracks but " .. audible) end
    end
    Session:save_state (audible .. "-wet", false, false, false, false, false)

    for _, insert in ipairs (inserts) do
        if insert.format == format then insert.proc:deactivate () end
    end
    ARDOUR.LuaAPI.usleep (500000)
    Session:save_state (audible .. "-dry", false, false, false, false, false)

    for _, insert in ipairs (inserts) do
        if insert.format == format then insert.proc:activate () end
    end
end

solo_snapshots ("stereo", "LV2")
solo_snapshots ("mono", "VST3")
print ("session created")
